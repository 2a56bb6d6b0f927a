#include "Frame.h"
#include "ToolRun.h"
#include "ToolRunInChild.h"

#include "FolderNames.h"
#include "HideOwnDescriptorsInProc.h"
#include "ReplacingFileChecks.h"
#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <future>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs ofx-render with args (from a child that first runs prepare, see
// runToolInChild) and sends it SIGTERM while it opens `input`, which
// fanotify holds until then: the output is made before the work. atTheMoment
// runs just before the signal is sent. Whether the signal was sent is given
// in `signalled`.
ToolRun stopWhileOpeningTheInput(const std::string &input, const std::vector<std::string> &args,
                                 const std::function<std::string()> &prepare,
                                 const std::function<void()> &atTheMoment, bool &signalled)
{
    signalled = false;
    const int fanotify = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY);
    if (fanotify < 0)
        return {kCannotPrepare, std::string("cannot hold opens with fanotify (needs CAP_SYS_ADMIN): ") +
                                    std::strerror(errno)};
    if (::fanotify_mark(fanotify, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, input.c_str()) != 0) {
        ADD_FAILURE() << "cannot watch " << input << ": " << std::strerror(errno);
        ::close(fanotify);
        return {kCannotPrepare, "cannot watch the input"};
    }
    std::future<ToolRun> running =
        std::async(std::launch::async, [&] { return runToolInChild(args, prepare); });
    // A sanitized build on a loaded machine starts slowly.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!signalled && running.wait_for(std::chrono::seconds(0)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd wait{fanotify, POLLIN, 0};
        if (::poll(&wait, 1, 100) <= 0)
            continue;
        fanotify_event_metadata event{};
        if (::read(fanotify, &event, sizeof event) != ssize_t(sizeof event)) {
            ADD_FAILURE() << "cannot read the fanotify event: " << std::strerror(errno);
            break;
        }
        atTheMoment();
        signalled = ::kill(event.pid, SIGTERM) == 0;
        const fanotify_response allow{event.fd, FAN_ALLOW};
        EXPECT_EQ(::write(fanotify, &allow, sizeof allow), ssize_t(sizeof allow));
        ::close(event.fd);
    }
    // The tool's own alarm ends it, should it have been held or hung.
    const ToolRun run = running.get();
    ::close(fanotify);
    return run;
}

// SIGTERM while ofx-render opens its input, on a system whose /proc cannot
// name an unnamed file: the output's hidden temporary is there already (the
// output is made before the work) and the signal removes it, so that the
// earlier frame stays and nothing is left beside it.
TEST(OfxRender, AStopSignalDuringTheWorkLeavesTheEarlierFrameAndNothingElse)
{
    const TempDir dir;
    const std::string input = dir.file("in.exr");
    writeExr(input, makeTestFrame(8, 4));
    const fs::path outputs = dir / "outputs", out = outputs / "frame.exr";
    fs::create_directory(outputs);
    writeText(out, "earlier");
    std::set<std::string> whileOpening;
    bool signalled = false;
    const ToolRun run = stopWhileOpeningTheInput(
        input, {"--bundle", bundle(), "--input", input, "--output", out.string()}, hideOwnDescriptorsInProc,
        [&] { whileOpening = namesIn(outputs); }, signalled);
    if (run.code == kCannotPrepare)
        GTEST_SKIP() << run.errors << " (needs root)";
    ASSERT_TRUE(signalled) << "ofx-render did not open its input in time";
    EXPECT_THAT(whileOpening, testing::ElementsAre(testing::StartsWith(".frame.exr."), "frame.exr"))
        << "the hidden temporary beside the frame while the input is opened";
    EXPECT_THAT(run.errors, testing::HasSubstr("ofx-render ended with signal " + std::string(strsignal(SIGTERM))));
    EXPECT_EQ(textOf(out), "earlier");
    EXPECT_EQ(namesIn(outputs), std::set<std::string>{"frame.exr"});
}

// Two renders into one link to a file not there yet: the first makes the
// file, the second finishes its frame into that name meanwhile, then the
// first is stopped. The finished frame stays: the first removes only the
// file it made, which is no longer at the name.
TEST(OfxRender, AStoppedRenderLeavesTheFrameAnotherFinishedAtItsName)
{
    const TempDir dir;
    const std::string input = dir.file("in.exr");
    writeExr(input, makeTestFrame(8, 4));
    const fs::path shots = dir / "shots", link = dir / "out.exr";
    fs::create_directory(shots);
    fs::create_symlink("shots/final.exr", link);
    ToolRun second{-1, ""};
    bool signalled = false;
    const ToolRun first = stopWhileOpeningTheInput(
        input, {"--bundle", bundle(), "--input", input, "--output", link.string()}, {},
        [&] { second = runTool({"--bundle", bundle(), "--size", "64x64", "--output", link.string()}); },
        signalled);
    if (first.code == kCannotPrepare)
        GTEST_SKIP() << first.errors;
    ASSERT_TRUE(signalled) << "ofx-render did not open its input in time";
    EXPECT_THAT(first.errors, testing::HasSubstr("ofx-render ended with signal " + std::string(strsignal(SIGTERM))));
    EXPECT_EQ(second.code, 0) << second.errors;
    EXPECT_EQ(namesIn(shots), std::set<std::string>{"final.exr"});
    EXPECT_EQ(readExr(link.string()).dataWindow, (PixelRect{0, 0, 64, 64}));
}

} // namespace
