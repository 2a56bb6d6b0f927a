#pragma once

#include "ofx/OfxImage.h"
#include "ofx/OfxParam.h"
#include "ofx/OfxSuites.h"

namespace OFX {
namespace Private {

// The host and the suites it handed out at load; null before load and for
// a suite the host does not offer.
extern OfxHost *gHost;
extern const OfxPropertySuiteV1 *gPropSuite;
extern const OfxImageEffectSuiteV1 *gEffectSuite;
extern const OfxMultiThreadSuiteV1 *gThreadSuite;
extern const OfxParameterSuiteV1 *gParamSuite;
extern const OfxMessageSuiteV2 *gMessageSuite;

// Stores the host record (OfxSetHost and the plug-in record's setHost).
void setHost(OfxHost *host);

// Fetches the suites at load; a host without the property, image effect or
// parameter suite cannot run the plug-in.
void fetchSuites();

} // namespace Private
} // namespace OFX
