/*
 * Turns an OpenFX status code into the text an error message shows. statusName maps each status
 * the switch lists to its constant's name, and describeStatus puts that name in brackets after the
 * number. A code the switch does not list keeps the number alone.
 */
#include "OfxStatusName.h"

namespace {

const char *statusName(OfxStatus status)
{
    switch (status) {
// The macro stringizes its argument, so each case returns the constant's own spelling and a name
// can never drift from the value it labels.
#define SHADEFORGE_STATUS_NAME(status)                                                                                 \
    case status:                                                                                                       \
        return #status;
        SHADEFORGE_STATUS_NAME(kOfxStatOK)
        SHADEFORGE_STATUS_NAME(kOfxStatFailed)
        SHADEFORGE_STATUS_NAME(kOfxStatErrFatal)
        SHADEFORGE_STATUS_NAME(kOfxStatErrUnknown)
        SHADEFORGE_STATUS_NAME(kOfxStatErrMissingHostFeature)
        SHADEFORGE_STATUS_NAME(kOfxStatErrUnsupported)
        SHADEFORGE_STATUS_NAME(kOfxStatErrExists)
        SHADEFORGE_STATUS_NAME(kOfxStatErrFormat)
        SHADEFORGE_STATUS_NAME(kOfxStatErrMemory)
        SHADEFORGE_STATUS_NAME(kOfxStatErrBadHandle)
        SHADEFORGE_STATUS_NAME(kOfxStatErrBadIndex)
        SHADEFORGE_STATUS_NAME(kOfxStatErrValue)
        SHADEFORGE_STATUS_NAME(kOfxStatReplyYes)
        SHADEFORGE_STATUS_NAME(kOfxStatReplyNo)
        SHADEFORGE_STATUS_NAME(kOfxStatReplyDefault)
        SHADEFORGE_STATUS_NAME(kOfxStatUnlicensed)
        SHADEFORGE_STATUS_NAME(kOfxStatErrImageFormat)
        SHADEFORGE_STATUS_NAME(kOfxStatGPUOutOfMemory)
        SHADEFORGE_STATUS_NAME(kOfxStatGPURenderFailed)
#undef SHADEFORGE_STATUS_NAME
    default:
        // Null rather than an empty string tells describeStatus to add no brackets at all.
        return nullptr;
    }
}

} // namespace

std::string describeStatus(OfxStatus status)
{
    const char *name = statusName(status);
    return std::to_string(status) + (name ? std::string(" (") + name + ")" : std::string());
}
