#pragma once

namespace OFX {
namespace MultiThread {

// Work split over the host's threads through its multithread suite.
class Processor {
public:
    Processor() = default;
    virtual ~Processor() = default;

    // Runs one part of the work; called once per thread.
    virtual void multiThreadFunction(unsigned threadIndex, unsigned threadMax) = 0;

    // Runs n parts on the host's threads; a single part runs in the calling
    // thread without the suite.
    virtual void multiThread(unsigned nThreads);

private:
    static void staticMultiThreadFunction(unsigned threadIndex, unsigned threadMax, void *arg);
};

// The host's processor count; 1 when the host cannot say.
unsigned getNumCPUs();

} // namespace MultiThread
} // namespace OFX
