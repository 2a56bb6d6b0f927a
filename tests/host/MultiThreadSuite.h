#pragma once

#include "ofx/OfxImage.h"

namespace testhost {

// The multithread suite: every call runs its functions on threads of its
// own, so the plug-in's work really runs in parallel.
const OfxMultiThreadSuiteV1 &multiThreadSuite();

// The processor count the suite reports (process-wide, like a real host's).
void setCpuCount(unsigned count);

struct MultiThreadRecord {
    unsigned calls;
    unsigned lastThreadCount;
};
// How often the plug-in asked for threads, and how many the last time.
MultiThreadRecord multiThreadRecord();

} // namespace testhost
