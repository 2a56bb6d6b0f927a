#pragma once

#include "ofx/OfxCore.h"
#include "ofx/PluginFactory.h"

#include <optional>

namespace OFX {
namespace Private {

// Runs the describe-in-context and instance actions; empty for any other
// action. Exceptions are left to the caller's boundary.
std::optional<OfxStatus> dispatchInstanceAction(const char *action, const void *handle,
                                                OfxPropertySetHandle inArgs, OfxPropertySetHandle outArgs,
                                                PluginFactory &factory);

} // namespace Private
} // namespace OFX
