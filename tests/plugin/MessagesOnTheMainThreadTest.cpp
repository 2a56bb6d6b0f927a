#include "SavedLookFixture.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Long enough for a loaded machine running sanitizers.
constexpr std::chrono::seconds kBound{30};
// The whole run of picks and frames. Past it they have caught each other in
// a deadlock, and neither thread can be left running on the test's state:
// the test process ends, saying which did not finish, rather than hang.
constexpr std::chrono::seconds kEpisodeBound = 4 * kBound;
// How often a wait on the other thread looks again at what it waits for.
constexpr std::chrono::milliseconds kLookAgain{1};

// The sample library's options that replace the missing looks.
constexpr int kKodak2383PrintOption = 2;
constexpr int kRec709Option = 1;

// How a host makes a message call of a render thread wait on its main thread.
enum class MainThreadWait {
    // The call is handed to the main thread, which runs it between its own
    // work.
    HandedOver,
    // The host holds the instance's lock while it dispatches an action, and
    // its message suite takes that lock too.
    InstanceLock,
};

struct HostMode {
    const char *name;
    MainThreadWait wait;
};

// The host's main thread, which picks while a render's message call waits on
// it, in the ways hosts make such a call wait.
class MessagesOnTheMainThreadTest : public SavedLookFixture, public testing::WithParamInterface<HostMode> {
protected:
    void SetUp() override
    {
        config.messagesOnMainThread = GetParam().wait == MainThreadWait::HandedOver;
        config.locksInstanceDuringActions = GetParam().wait == MainThreadWait::InstanceLock;
        SavedLookFixture::SetUp();
    }

    // Returns once a render's message call waits on the main thread: false
    // when none came within the bound.
    bool catchRendersMessage(testhost::HostEffect &instance)
    {
        if (GetParam().wait == MainThreadWait::HandedOver)
            return host->mainThread().awaitCall(kBound);
        // The render is held as it enters the message suite until this thread
        // holds the lock that the suite then waits for.
        std::unique_lock lock(mutex);
        catching = true;
        const bool arrived = changed.wait_for(lock, kBound, [&] { return renderAtMessage; });
        if (arrived) {
            // Never the instance's lock under the test's: the host's own
            // actions take them the other way round.
            lock.unlock();
            instance.actionLock.lock();
            lock.lock();
            holdingInstance = true;
        }
        catching = false;
        renderAtMessage = false;
        changed.notify_all();
        return arrived;
    }

    // Lets the render's message calls through until done: false when it was
    // not within the bound.
    bool releaseUntil(testhost::HostEffect &instance, const std::function<bool()> &done)
    {
        if (GetParam().wait == MainThreadWait::HandedOver)
            return host->mainThread().serveUntil(done, kBound);
        if (holdingInstance) {
            instance.actionLock.unlock();
            holdingInstance = false;
        }
        // done takes the test's lock itself.
        const auto deadline = std::chrono::steady_clock::now() + kBound;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::unique_lock lock(mutex);
            changed.wait_for(lock, kLookAgain);
        }
        return true;
    }

    // The message the instance shows now; a render may be setting it.
    static std::string shown(testhost::HostEffect &instance)
    {
        const std::lock_guard lock(instance.messagesLock);
        return instance.persistentMessage.text;
    }

    // Holds a render thread's message call at its start while this thread
    // catches it under the instance's lock.
    void holdRendersAtTheirMessages(testhost::HostEffect &instance)
    {
        if (GetParam().wait != MainThreadWait::InstanceLock)
            return;
        instance.beforePersistentMessage = [this, main = std::this_thread::get_id()] {
            if (std::this_thread::get_id() == main)
                return;
            std::unique_lock lock(mutex);
            if (!catching)
                return;
            renderAtMessage = true;
            changed.notify_all();
            changed.wait(lock, [&] { return !catching; });
        };
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool catching = false;
    bool renderAtMessage = false;
    bool holdingInstance = false;
};

// Frames on a thread of their own fail on three saved looks this machine
// lacks while the user picks another option in each of the three choices,
// each pick made just as a frame's message call waits on the host's main
// thread. Every pick and frame finishes, and once the frame caught at a pick
// has ended the instance shows the message of the newest decision: the
// error naming exactly the looks still missing, then none.
TEST_P(MessagesOnTheMainThreadTest, PicksAndFramesFinishAndTheNewestDecisionIsShown)
{
    withSampleLibrary();
    testhost::HostEffect &instance =
        open({{"choiceMatchParam", std::string(kVersionLine) + "g_contrastLUTs:Lost Contrast\n"
                                                               "g_outProfileLUTs:Lost Output\n"
                                                               "g_printLutNames:Lost Print\n"}});
    ASSERT_FALSE(HasFailure());
    holdRendersAtTheirMessages(instance);
    struct Pick {
        const char *choice;
        int option;
        std::string messageLeft;
    };
    const Pick picks[] = {
        {"contrastOptions", kL1Option,
         "This project chose looks that are not in this machine's look library: \"Lost Output\" in \"Output "
         "Profile\" and \"Lost Print\" in \"Print Stock\". Picking another option in \"Output Profile\" and "
         "\"Print Stock\" clears this."},
        {"colorPaletteBOptions", kKodak2383PrintOption,
         "This project chose a look that is not in this machine's look library: \"Lost Output\" in \"Output "
         "Profile\". Picking another option in \"Output Profile\" clears this."},
        {"outputProfileOptions", kRec709Option, ""},
    };

    // What each thread is doing, for the watchdog to name.
    std::string mainThreadAt = "waiting for the first frame's message";
    std::size_t framesEnded = 0;
    bool renderThreadDone = false;
    bool stopRendering = false;
    bool allDone = false;
    std::vector<OfxStatus> frames;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (changed.wait_for(lock, kEpisodeBound, [&] { return allDone; }))
            return;
        std::fprintf(stderr, "%s: after %lld s the main thread is still %s; the render thread %s\n", GetParam().name,
                     static_cast<long long>(kEpisodeBound.count()), mainThreadAt.c_str(),
                     renderThreadDone ? "has finished"
                                      : ("is still in frame " + std::to_string(framesEnded + 1)).c_str());
        std::fflush(stderr);
        std::abort();
    });
    std::thread renders([&] {
        for (;;) {
            const OfxStatus status = render(instance);
            const std::lock_guard lock(mutex);
            frames.push_back(status);
            ++framesEnded;
            changed.notify_all();
            if (stopRendering)
                break;
        }
        const std::lock_guard lock(mutex);
        renderThreadDone = true;
        changed.notify_all();
    });
    const auto at = [&](std::string doing) {
        const std::lock_guard lock(mutex);
        mainThreadAt = std::move(doing);
    };
    const auto ended = [&](std::size_t count) {
        return [&, count] {
            const std::lock_guard lock(mutex);
            return framesEnded > count;
        };
    };

    for (const Pick &pick : picks) {
        SCOPED_TRACE(pick.choice);
        at(std::string("waiting for a frame's message before the pick in ") + pick.choice);
        const bool caught = catchRendersMessage(instance);
        EXPECT_TRUE(caught) << "no frame's message call waited on the main thread";
        if (!caught)
            break;
        // The frames before the one caught have all ended.
        std::size_t endedBefore = 0;
        {
            const std::lock_guard lock(mutex);
            endedBefore = framesEnded;
        }
        at(std::string("in the pick in ") + pick.choice);
        EXPECT_EQ(plugin->userEdit(instance, pick.choice, pick.option), kOfxStatOK);
        // The frame caught at the last pick is the last: the message it
        // leaves must be the pick's.
        if (&pick == std::end(picks) - 1) {
            const std::lock_guard lock(mutex);
            stopRendering = true;
        }
        at(std::string("letting the frame caught at the pick in ") + pick.choice + " finish");
        const bool frameEnded = releaseUntil(instance, ended(endedBefore));
        EXPECT_TRUE(frameEnded) << "the frame caught at the pick did not end";
        if (!frameEnded)
            break;
        // A frame after the pick decides the same message, whether or not the
        // host has it yet.
        EXPECT_EQ(shown(instance), pick.messageLeft);
    }
    {
        const std::lock_guard lock(mutex);
        stopRendering = true;
    }
    at("letting the last frame finish");
    const bool rendersFinished = releaseUntil(instance, [&] {
        const std::lock_guard lock(mutex);
        return renderThreadDone;
    });
    renders.join();
    {
        const std::lock_guard lock(mutex);
        allDone = true;
        changed.notify_all();
    }
    watchdog.join();
    ASSERT_TRUE(rendersFinished);
    for (const OfxStatus status : frames)
        EXPECT_EQ(status, kOfxStatFailed) << "every frame read a look still missing";
    EXPECT_EQ(shown(instance), "");
    EXPECT_EQ(render(instance), kOfxStatOK);
    EXPECT_EQ(instance.persistentMessage.text, "");
}

INSTANTIATE_TEST_SUITE_P(Hosts, MessagesOnTheMainThreadTest,
                         testing::Values(HostMode{"MessagesHandedToTheMainThread", MainThreadWait::HandedOver},
                                         HostMode{"InstanceLockedDuringActions", MainThreadWait::InstanceLock}),
                         [](const testing::TestParamInfo<HostMode> &info) { return std::string(info.param.name); });

} // namespace
