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
#include <future>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// SIGTERM while ofx-render opens its input, on a system whose /proc cannot
// name an unnamed file: the output's hidden temporary is there already (the
// output is made before the work) and the signal removes it, so that the
// earlier frame stays and nothing is left beside it. fanotify holds the
// input's open until the signal is sent, so that it comes at that very
// moment.
TEST(OfxRender, AStopSignalDuringTheWorkLeavesTheEarlierFrameAndNothingElse)
{
    const TempDir dir;
    const std::string input = dir.file("in.exr");
    writeExr(input, makeTestFrame(8, 4));
    const fs::path outputs = dir / "outputs", out = outputs / "frame.exr";
    fs::create_directory(outputs);
    writeText(out, "earlier");
    const int fanotify = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY);
    if (fanotify < 0)
        GTEST_SKIP() << "cannot hold opens with fanotify (needs CAP_SYS_ADMIN): " << std::strerror(errno);
    ASSERT_EQ(::fanotify_mark(fanotify, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, input.c_str()), 0)
        << std::strerror(errno);
    std::future<ToolRun> running = std::async(std::launch::async, [&] {
        return runToolInChild({"--bundle", bundle(), "--input", input, "--output", out.string()},
                              hideOwnDescriptorsInProc);
    });
    // A sanitized build on a loaded machine starts slowly.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    std::set<std::string> whileOpening;
    bool signalled = false;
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
        whileOpening = namesIn(outputs);
        signalled = ::kill(event.pid, SIGTERM) == 0;
        const fanotify_response allow{event.fd, FAN_ALLOW};
        EXPECT_EQ(::write(fanotify, &allow, sizeof allow), ssize_t(sizeof allow));
        ::close(event.fd);
    }
    // The tool's own alarm ends it, should it have been held or hung.
    const ToolRun run = running.get();
    ::close(fanotify);
    if (run.code == kCannotPrepare)
        GTEST_SKIP() << run.errors << " (needs root)";
    ASSERT_TRUE(signalled) << "ofx-render did not open its input in time";
    EXPECT_THAT(whileOpening, testing::ElementsAre(testing::StartsWith(".frame.exr."), "frame.exr"))
        << "the hidden temporary beside the frame while the input is opened";
    EXPECT_THAT(run.errors, testing::HasSubstr("ofx-render ended with signal " + std::string(strsignal(SIGTERM))));
    EXPECT_EQ(textOf(out), "earlier");
    EXPECT_EQ(namesIn(outputs), std::set<std::string>{"frame.exr"});
}

} // namespace
