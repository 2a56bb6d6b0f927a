#include "ofx/Suites.h"

#include "ofx/Exceptions.h"

namespace OFX {
namespace Private {

OfxHost *gHost = nullptr;
const OfxPropertySuiteV1 *gPropSuite = nullptr;
const OfxImageEffectSuiteV1 *gEffectSuite = nullptr;
const OfxMultiThreadSuiteV1 *gThreadSuite = nullptr;
const OfxParameterSuiteV1 *gParamSuite = nullptr;
const OfxMessageSuiteV2 *gMessageSuite = nullptr;

void setHost(OfxHost *host)
{
    gHost = host;
}

namespace {
template <typename SuiteT>
const SuiteT *fetch(const char *name, int version)
{
    return static_cast<const SuiteT *>(gHost->fetchSuite(gHost->host, name, version));
}
} // namespace

void fetchSuites()
{
    if (!gHost || !gHost->fetchSuite)
        throw Exception::HostInadequate("no host record");
    gPropSuite = fetch<OfxPropertySuiteV1>(kOfxPropertySuite, 1);
    gEffectSuite = fetch<OfxImageEffectSuiteV1>(kOfxImageEffectSuite, 1);
    // Without it the work runs in the calling thread.
    gThreadSuite = fetch<OfxMultiThreadSuiteV1>(kOfxMultiThreadSuite, 1);
    gParamSuite = fetch<OfxParameterSuiteV1>(kOfxParameterSuite, 1);
    // Without it a failure is told through the log and the status alone.
    gMessageSuite = fetch<OfxMessageSuiteV2>(kOfxMessageSuite, 2);
    if (!gPropSuite)
        throw Exception::HostInadequate(kOfxPropertySuite);
    if (!gEffectSuite)
        throw Exception::HostInadequate(kOfxImageEffectSuite);
    if (!gParamSuite)
        throw Exception::HostInadequate(kOfxParameterSuite);
}

} // namespace Private
} // namespace OFX
