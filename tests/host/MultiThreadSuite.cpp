/*
 * Implements the multithread suite handed to plug-ins. multiThread starts one std::thread per
 * requested index, runs the plug-in's function on each, and joins them all before it returns.
 * Thread-local flags let the index and spawned-thread queries answer from inside those threads.
 * Mutex handles wrap recursive mutexes. Process-wide atomics hold the reported processor count and
 * a record of the calls, which tests read through multiThreadRecord.
 */
#include "tests/host/MultiThreadSuite.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace testhost {

namespace {

// Stays 8 until setCpuCount changes it. It is atomic because plug-in threads may read it while a
// test writes it.
std::atomic<unsigned> g_cpuCount{8};
std::atomic<unsigned> g_calls{0};
std::atomic<unsigned> g_lastThreadCount{0};
// Set only inside threads that multiThread starts. Any other thread keeps false, so
// multiThreadIndex answers 0 there.
thread_local bool t_spawned = false;
thread_local unsigned t_index = 0;

// With nThreads 0 no thread starts, yet the call is still counted and returns OK. The counters
// change before any thread starts.
OfxStatus multiThread(OfxThreadFunctionV1 func, unsigned nThreads, void *arg)
{
    if (!func)
        return kOfxStatErrBadHandle;
    // Real hosts refuse to nest: a spawned thread may not spawn again.
    if (t_spawned)
        return kOfxStatErrExists;
    ++g_calls;
    g_lastThreadCount = nThreads;
    std::vector<std::thread> threads;
    threads.reserve(nThreads);
    for (unsigned i = 0; i < nThreads; ++i) {
        // The lambda captures i by value, so each thread gets its own index. For example, nThreads
        // 3 runs func(0,3,arg), func(1,3,arg) and func(2,3,arg) at the same time.
        threads.emplace_back([=] {
            t_spawned = true;
            t_index = i;
            func(i, nThreads, arg);
        });
    }
    // Every thread is joined before returning, so func has finished for all indices when the
    // plug-in's call returns.
    for (std::thread &thread : threads)
        thread.join();
    return kOfxStatOK;
}

OfxStatus multiThreadNumCPUs(unsigned *count)
{
    if (!count)
        return kOfxStatErrBadHandle;
    *count = g_cpuCount;
    return kOfxStatOK;
}

OfxStatus multiThreadIndex(unsigned *index)
{
    if (!index)
        return kOfxStatErrBadHandle;
    *index = t_spawned ? t_index : 0;
    return kOfxStatOK;
}

int multiThreadIsSpawnedThread()
{
    return t_spawned;
}

struct HostMutex {
    std::recursive_mutex mutex;
};

// A positive lockCount leaves the new mutex held that many times by the creating thread. It is
// recursive, so each of those locks needs its own unlock.
OfxStatus mutexCreate(OfxMutexHandle *mutex, int lockCount)
{
    if (!mutex)
        return kOfxStatErrBadHandle;
    auto *made = new HostMutex;
    for (int i = 0; i < lockCount; ++i)
        made->mutex.lock();
    *mutex = reinterpret_cast<OfxMutexHandle>(made);
    return kOfxStatOK;
}

HostMutex *from(OfxMutexHandle mutex)
{
    return reinterpret_cast<HostMutex *>(mutex);
}

OfxStatus mutexDestroy(const OfxMutexHandle mutex)
{
    if (!mutex)
        return kOfxStatErrBadHandle;
    delete from(mutex);
    return kOfxStatOK;
}

OfxStatus mutexLock(const OfxMutexHandle mutex)
{
    if (!mutex)
        return kOfxStatErrBadHandle;
    from(mutex)->mutex.lock();
    return kOfxStatOK;
}

OfxStatus mutexUnLock(const OfxMutexHandle mutex)
{
    if (!mutex)
        return kOfxStatErrBadHandle;
    from(mutex)->mutex.unlock();
    return kOfxStatOK;
}

OfxStatus mutexTryLock(const OfxMutexHandle mutex)
{
    if (!mutex)
        return kOfxStatErrBadHandle;
    // On a recursive mutex, try_lock also succeeds for the thread that already holds it, and each
    // success needs one more unlock.
    return from(mutex)->mutex.try_lock() ? kOfxStatOK : kOfxStatFailed;
}

} // namespace

const OfxMultiThreadSuiteV1 &multiThreadSuite()
{
    static const OfxMultiThreadSuiteV1 suite{multiThread, multiThreadNumCPUs, multiThreadIndex,
                                             multiThreadIsSpawnedThread, mutexCreate, mutexDestroy,
                                             mutexLock, mutexUnLock, mutexTryLock};
    return suite;
}

void setCpuCount(unsigned count)
{
    g_cpuCount = count;
}

// The two counters are read one after the other, so a multiThread call running at the same moment
// can make them come from different calls.
MultiThreadRecord multiThreadRecord()
{
    return MultiThreadRecord{g_calls, g_lastThreadCount};
}

} // namespace testhost
