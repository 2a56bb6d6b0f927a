/*
 * Lets other threads hand calls to one main thread and block until the main thread has run them;
 * on the main thread itself, a call runs at once. One mutex guards the queue of waiting calls, and
 * one condition variable wakes both sides.
 */
#include "tests/host/MainThreadCalls.h"

#include <stdexcept>

namespace testhost {

namespace {
// How often a main thread that serves calls looks again at what it waits for.
constexpr std::chrono::milliseconds kLookAgain{1};
} // namespace

void MainThreadCalls::run(const std::function<void()> &call)
{
    if (std::this_thread::get_id() == mainThread_) {
        call();
        return;
    }
    // The Call lives on this thread's stack and stays valid because this thread blocks until the
    // main thread marks it ran.
    Call handed{&call};
    std::unique_lock lock(mutex_);
    waiting_.push_back(&handed);
    changed_.notify_all();
    changed_.wait(lock, [&] { return handed.ran; });
}

bool MainThreadCalls::awaitCall(std::chrono::milliseconds bound)
{
    if (std::this_thread::get_id() != mainThread_)
        throw std::logic_error("only the main thread waits for calls handed to it");
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, bound, [&] { return !waiting_.empty(); });
}

bool MainThreadCalls::serveUntil(const std::function<bool()> &done, std::chrono::milliseconds bound)
{
    if (std::this_thread::get_id() != mainThread_)
        throw std::logic_error("only the main thread serves calls handed to it");
    const auto deadline = std::chrono::steady_clock::now() + bound;
    std::unique_lock lock(mutex_);
    for (;;) {
        while (!waiting_.empty()) {
            Call *call = waiting_.front();
            waiting_.pop_front();
            // The call may wait on the caller's locks, never on this queue.
            lock.unlock();
            (*call->run)();
            lock.lock();
            // ran is set under the lock, and notify_all wakes every waiting caller, each of which
            // checks only its own Call.
            call->ran = true;
            changed_.notify_all();
        }
        lock.unlock();
        // done is evaluated without the lock, once the queue has drained.
        const bool finished = done();
        lock.lock();
        if (finished || std::chrono::steady_clock::now() >= deadline)
            return finished;
        // Wakes on a new call, or after 1 ms, to test done and the deadline again; finished is
        // returned even when the deadline has also passed.
        changed_.wait_for(lock, kLookAgain, [&] { return !waiting_.empty(); });
    }
}

} // namespace testhost
