#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace testhost {

// Calls that other threads hand to the host's main thread, as a host with a
// user interface hands it whatever touches what the user sees: the caller
// waits until the main thread, between its own work, serves the call. The
// thread that makes this object is the main thread.
class MainThreadCalls {
public:
    MainThreadCalls() = default;
    MainThreadCalls(const MainThreadCalls &) = delete;
    MainThreadCalls &operator=(const MainThreadCalls &) = delete;

    // Runs call on the main thread: at once when called there, otherwise once
    // the main thread serves it, waiting until then.
    void run(const std::function<void()> &call);

    // On the main thread: waits up to bound for a call to be handed over;
    // false when none was.
    bool awaitCall(std::chrono::milliseconds bound);
    // On the main thread: serves every call handed over, as they come, until
    // done answers true or bound has passed; answers done's last answer.
    bool serveUntil(const std::function<bool()> &done, std::chrono::milliseconds bound);

private:
    struct Call {
        const std::function<void()> *run;
        bool ran = false;
    };

    const std::thread::id mainThread_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Call *> waiting_;
};

} // namespace testhost
