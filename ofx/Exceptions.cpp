/*
 * Turns an OFX status into control flow: success and replies return, a memory error throws
 * std::bad_alloc, and anything else throws Exception::Suite.
 */
#include "ofx/Exceptions.h"

#include <new>

namespace OFX {

void throwSuiteStatusException(OfxStatus status)
{
    switch (status) {
    case kOfxStatOK:
    case kOfxStatReplyYes:
    case kOfxStatReplyNo:
    case kOfxStatReplyDefault:
        return;
    case kOfxStatErrMemory:
        throw std::bad_alloc();
    default:
        throw Exception::Suite(status);
    }
}

} // namespace OFX
