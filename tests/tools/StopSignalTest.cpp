#include "SignalCleanup.h"
#include "ToolRun.h"

#include "ChildRun.h"
#include "FolderNames.h"
#include "HideOwnDescriptorsInProc.h"
#include "ReplacingFileChecks.h"
#include "TempDir.h"

#include "Util/ReplacingFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A stop signal removes the hidden temporary of the frame being written and
// still ends the process; one the process was started ignoring stays ignored.
TEST(StopSignals, RemoveTheHiddenTemporaryAndEndTheProcess)
{
    const struct {
        int signal;
        bool ignoredBefore;
    } rows[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGHUP, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(strsignal(row.signal)) + (row.ignoredBefore ? ", ignored before" : ""));
        const TempDir dir;
        const fs::path path = dir / "frame.exr";
        writeText(path, "earlier");
        const ChildRun run = runInChild([&] {
            const std::string failure = hideOwnDescriptorsInProc();
            if (!failure.empty())
                return failure;
            if (row.ignoredBefore)
                std::signal(row.signal, SIG_IGN);
            removeTemporariesOnStopSignals();
            vexa::ReplacingFile file(path);
            file.write("part of a frame");
            if (namesIn(dir.path()).size() != 2)
                return std::string("no hidden temporary beside the frame");
            ::raise(row.signal);
            return std::string("outlived the signal");
        });
        if (run.report.starts_with("cannot hide"))
            GTEST_SKIP() << run.report << " (needs root)";
        if (row.ignoredBefore) {
            EXPECT_EQ(run.signal, 0);
            EXPECT_EQ(run.report, "outlived the signal");
        } else {
            EXPECT_EQ(run.signal, row.signal) << run.report;
        }
        EXPECT_EQ(textOf(path), "earlier");
        EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"frame.exr"});
    }
}

// The file a fanotify event is about, by its path.
std::string pathOfEvent(const fanotify_event_metadata &event)
{
    char path[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(event.fd);
    const ssize_t length = ::readlink(link.c_str(), path, sizeof path);
    return length > 0 ? std::string(path, std::size_t(length)) : std::string();
}

// The signal mask a /proc status file shows on the line that starts with key.
std::uint64_t maskIn(const fs::path &status, const std::string &key)
{
    std::ifstream in(status);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(key))
            return std::stoull(line.substr(key.size()), nullptr, 16);
    return 0;
}

bool inMask(std::uint64_t mask, int signal)
{
    return (mask >> (signal - 1)) & 1;
}

// Whether a signal sent to the process may still be taken by one of its
// threads: it is pending for the process and some thread does not hold it.
bool signalStillToBeTaken(pid_t process, int signal)
{
    const fs::path proc = "/proc/" + std::to_string(process);
    if (!inMask(maskIn(proc / "status", "ShdPnd:"), signal))
        return false;
    std::error_code gone;
    for (const auto &task : fs::directory_iterator(proc / "task", gone))
        if (!inMask(maskIn(task.path() / "status", "SigBlk:"), signal))
            return true;
    return false;
}

// SIGTERM while ofx-render creates its hidden temporary (on a system whose
// /proc cannot name an unnamed file): the earlier frame stays and nothing is
// left beside it. The open that creates the temporary is held by fanotify
// until the signal is sent, so that the signal comes at that very moment.
// With OpenCL, the OpenCL runtime's threads are alive and the signal goes to
// one of them rather than to the thread that is making the file.
class OfxRenderStopSignal : public testing::TestWithParam<std::vector<std::string>> {};

INSTANTIATE_TEST_SUITE_P(OnEachDevice, OfxRenderStopSignal,
                         testing::Values(std::vector<std::string>{}, std::vector<std::string>{"--gpu", "opencl"}),
                         [](const auto &info) { return info.param.empty() ? "Cpu" : "OpenCL"; });

TEST_P(OfxRenderStopSignal, WhileWritingLeavesTheEarlierFrameAndNothingElse)
{
    const TempDir dir;
    const fs::path out = dir / "frame.exr";
    writeText(out, "earlier");
    const int fanotify = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY);
    if (fanotify < 0)
        GTEST_SKIP() << "cannot hold opens with fanotify (needs CAP_SYS_ADMIN): " << std::strerror(errno);
    ASSERT_EQ(::fanotify_mark(fanotify, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD,
                              dir.path().c_str()),
              0)
        << std::strerror(errno);
    std::vector<std::string> args = {OFX_RENDER_PATH, "--bundle", bundle(), "--size", "64x32", "--output", out.string()};
    args.insert(args.end(), GetParam().begin(), GetParam().end());
    std::vector<char *> argv;
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    constexpr int kCannotHide = 78;
    const pid_t child = ::fork();
    if (child == 0) {
        if (!hideOwnDescriptorsInProc().empty())
            ::_exit(kCannotHide);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ASSERT_GT(child, 0) << std::strerror(errno);
    const int process = int(::syscall(SYS_pidfd_open, child, 0));
    ASSERT_GE(process, 0) << std::strerror(errno);
    // A sanitized build on a loaded machine loads and renders slowly.
    constexpr int kPatienceMs = 120'000;
    bool signalled = false;
    for (bool exited = false; !exited;) {
        pollfd waits[] = {{fanotify, POLLIN, 0}, {process, POLLIN, 0}};
        if (::poll(waits, 2, kPatienceMs) <= 0) {
            ::kill(child, SIGKILL);
            ADD_FAILURE() << "ofx-render neither opened a file in " << dir.path() << " nor ended in time";
            break;
        }
        exited = waits[1].revents != 0;
        if (!waits[0].revents)
            continue;
        alignas(fanotify_event_metadata) char buffer[4096];
        ssize_t got = ::read(fanotify, buffer, sizeof buffer);
        for (auto *event = reinterpret_cast<fanotify_event_metadata *>(buffer); got > 0 && FAN_EVENT_OK(event, got);
             event = FAN_EVENT_NEXT(event, got)) {
            if (!signalled && fs::path(pathOfEvent(*event)).filename().string().starts_with(".frame.exr.")) {
                signalled = ::kill(child, SIGTERM) == 0;
                // The open stays held until a thread has taken the signal
                // (its handler runs while the file is being made) or none
                // can take it before the open returns.
                pollfd ended{process, POLLIN, 0};
                for (int waited = 0; signalled && signalStillToBeTaken(child, SIGTERM) && ::poll(&ended, 1, 1) == 0;)
                    if (++waited == kPatienceMs) {
                        ADD_FAILURE() << "no thread of ofx-render took SIGTERM in time";
                        break;
                    }
            }
            const fanotify_response allow{event->fd, FAN_ALLOW};
            EXPECT_EQ(::write(fanotify, &allow, sizeof allow), ssize_t(sizeof allow));
            ::close(event->fd);
        }
    }
    ::close(fanotify);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(process);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotHide)
        GTEST_SKIP() << "cannot hide /proc/PID/fd in a mount namespace (needs root)";
    EXPECT_TRUE(signalled) << "ofx-render made no hidden temporary";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    EXPECT_EQ(textOf(out), "earlier");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"frame.exr"});
}

} // namespace
