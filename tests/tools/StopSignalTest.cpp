#include "Frame.h"
#include "ReachableTool.h"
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
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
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

// How a run of ofx-render that was sent SIGTERM at a file event ended.
struct StoppedRun {
    // Why it did not run, if it did not.
    std::string skipped;
    bool signalled = false;
    int status = 0;
};

// Runs ofx-render with args from a child that first runs prepare (which
// returns what failed, or nothing), and sends it SIGTERM at the first
// fanotify permission event of `events` on a file in folder whose name
// `isTheMoment` takes. The call behind that event stays held until a thread
// has taken the signal (its handler runs while the call is under way) or
// none can take it before the call returns.
StoppedRun stopAtFileEvent(const fs::path &folder, std::uint64_t events, const std::vector<std::string> &args,
                           const std::function<std::string()> &prepare,
                           const std::function<bool(const std::string &name)> &isTheMoment,
                           const std::string &program = OFX_RENDER_PATH)
{
    StoppedRun run;
    const int fanotify = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY);
    if (fanotify < 0) {
        run.skipped = std::string("cannot hold file calls with fanotify (needs CAP_SYS_ADMIN): ") + std::strerror(errno);
        return run;
    }
    if (::fanotify_mark(fanotify, FAN_MARK_ADD, events | FAN_EVENT_ON_CHILD, AT_FDCWD, folder.c_str()) != 0) {
        ADD_FAILURE() << "cannot watch " << folder << ": " << std::strerror(errno);
        ::close(fanotify);
        return run;
    }
    std::vector<std::string> command = {program};
    command.insert(command.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (const std::string &arg : command)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    int reasons[2];
    if (::pipe2(reasons, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "cannot make a pipe: " << std::strerror(errno);
        ::close(fanotify);
        return run;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string failure = prepare();
        if (!failure.empty()) {
            static_cast<void>(::write(reasons[1], failure.data(), failure.size()));
            ::_exit(127);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(reasons[1]);
    if (child < 0) {
        ADD_FAILURE() << "cannot start ofx-render: " << std::strerror(errno);
        ::close(reasons[0]);
        ::close(fanotify);
        return run;
    }
    const int process = int(::syscall(SYS_pidfd_open, child, 0));
    // A sanitized build on a loaded machine loads and renders slowly.
    constexpr int kPatienceMs = 120'000;
    for (bool exited = process < 0; !exited;) {
        pollfd waits[] = {{fanotify, POLLIN, 0}, {process, POLLIN, 0}};
        if (::poll(waits, 2, kPatienceMs) <= 0) {
            ::kill(child, SIGKILL);
            ADD_FAILURE() << "ofx-render neither came to the moment in " << folder << " nor ended in time";
            break;
        }
        exited = waits[1].revents != 0;
        if (!waits[0].revents)
            continue;
        alignas(fanotify_event_metadata) char buffer[4096];
        ssize_t got = ::read(fanotify, buffer, sizeof buffer);
        for (auto *event = reinterpret_cast<fanotify_event_metadata *>(buffer); got > 0 && FAN_EVENT_OK(event, got);
             event = FAN_EVENT_NEXT(event, got)) {
            if (!run.signalled && event->pid == child && isTheMoment(fs::path(pathOfEvent(*event)).filename())) {
                run.signalled = ::kill(child, SIGTERM) == 0;
                pollfd ended{process, POLLIN, 0};
                for (int waited = 0; run.signalled && signalStillToBeTaken(child, SIGTERM) && ::poll(&ended, 1, 1) == 0;)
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
    EXPECT_EQ(::waitpid(child, &run.status, 0), child);
    if (process >= 0)
        ::close(process);
    char reason[512];
    const ssize_t length = ::read(reasons[0], reason, sizeof reason);
    ::close(reasons[0]);
    if (length > 0)
        run.skipped.assign(reason, std::size_t(length));
    return run;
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
    std::vector<std::string> args = {"--bundle", bundle(), "--size", "64x32", "--output", out.string()};
    args.insert(args.end(), GetParam().begin(), GetParam().end());
    const StoppedRun run = stopAtFileEvent(dir.path(), FAN_OPEN_PERM, args, hideOwnDescriptorsInProc,
                                           [](const std::string &name) { return name.starts_with(".frame.exr."); });
    if (!run.skipped.empty())
        GTEST_SKIP() << run.skipped << " (needs root)";
    EXPECT_TRUE(run.signalled) << "ofx-render made no hidden temporary";
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGTERM) << "status " << run.status;
    EXPECT_EQ(textOf(out), "earlier");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"frame.exr"});
}

constexpr uid_t kArtist = 4201;

// SIGTERM while ofx-render copies the frame into another user's file it
// writes in place (as user nobody): the copy ends before the signal does,
// so the file holds the whole frame, not part of it. The signal is sent
// when the copy first reads the frame kept aside (an unnamed file, which
// /proc names "#N (deleted)"), once the earlier file is about to be written.
TEST_P(OfxRenderStopSignal, DuringTheCopyInPlaceLeavesTheWholeFrame)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make another user's file and to run the tool as another";
    const TempDir dir;
    fs::permissions(dir.path(), fs::perms(0755));
    const fs::path folder = dir / "shared", out = folder / "frame.exr", cache = dir / "cache";
    for (const fs::path &made : {folder, cache}) {
        fs::create_directory(made);
        fs::permissions(made, fs::perms(0777));
    }
    writeText(out, "earlier");
    ASSERT_EQ(::chown(out.c_str(), kArtist, kArtist), 0);
    ASSERT_EQ(::chmod(out.c_str(), 0666), 0);
    // User nobody runs a copy of the tool and bundle it can reach.
    const ReachableTool tool;
    std::vector<std::string> args = {"--bundle", tool.bundle(), "--size", "64x32", "--output", out.string()};
    args.insert(args.end(), GetParam().begin(), GetParam().end());
    // PoCL keeps its compiled kernels in a folder of the user's.
    const auto asNobody = [&]() -> std::string {
        if (::setenv("POCL_CACHE_DIR", cache.c_str(), 1) != 0 || !become(kNobodyIdentity))
            return std::string("cannot become user nobody: ") + std::strerror(errno);
        return {};
    };
    const StoppedRun run = stopAtFileEvent(
        folder, FAN_ACCESS_PERM, args, asNobody, [](const std::string &name) { return name.starts_with("#"); },
        tool.program());
    if (!run.skipped.empty())
        GTEST_SKIP() << run.skipped;
    EXPECT_TRUE(run.signalled) << "ofx-render read no frame kept aside";
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGTERM) << "status " << run.status;
    struct stat status {};
    ASSERT_EQ(::stat(out.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, kArtist) << "not written in place";
    EXPECT_EQ(readExr(out.string()).dataWindow, (PixelRect{0, 0, 64, 32}));
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"frame.exr"});
}

} // namespace
