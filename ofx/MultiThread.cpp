#include "ofx/MultiThread.h"

#include "ofx/Exceptions.h"
#include "ofx/Suites.h"

#include <exception>
#include <mutex>

namespace OFX {
namespace MultiThread {

namespace {
// An exception must not cross the host's thread function; the first one is
// kept and raised again in the calling thread.
struct Call {
    Processor *processor;
    std::mutex mutex;
    std::exception_ptr failure;
};
} // namespace

void Processor::staticMultiThreadFunction(unsigned threadIndex, unsigned threadMax, void *arg)
{
    auto *call = static_cast<Call *>(arg);
    try {
        call->processor->multiThreadFunction(threadIndex, threadMax);
    } catch (...) {
        const std::lock_guard<std::mutex> lock(call->mutex);
        if (!call->failure)
            call->failure = std::current_exception();
    }
}

void Processor::multiThread(unsigned nThreads)
{
    if (nThreads <= 1 || !Private::gThreadSuite) {
        for (unsigned i = 0; i < nThreads; ++i)
            multiThreadFunction(i, nThreads);
        return;
    }
    Call call{this, {}, {}};
    throwSuiteStatusException(Private::gThreadSuite->multiThread(&staticMultiThreadFunction, nThreads, &call));
    if (call.failure)
        std::rethrow_exception(call.failure);
}

unsigned getNumCPUs()
{
    unsigned count = 1;
    if (!Private::gThreadSuite || Private::gThreadSuite->multiThreadNumCPUs(&count) != kOfxStatOK || count == 0)
        return 1;
    return count;
}

} // namespace MultiThread
} // namespace OFX
