#include "Util/ReplacingFile.h"

#include "ChildRun.h"
#include "FolderNames.h"
#include "ReplacingFileChecks.h"
#include "ReplacingFileSystemCallFilter.h"
#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// The path is walked by the kernel, not by hand: on a mount that follows no
// links (nosymfollow), a plain open of a link is refused, and so is the
// replacement, though reading the link by hand would lead to its file.
TEST(ReplacingFileWalk, ALinkTheKernelDoesNotFollowIsRefused)
{
    const TempDir dir;
    const fs::path secret = dir / "secret", link = dir / "shot.exr";
    writeText(secret, "secret");
    fs::create_symlink("secret", link);
    const ChildRun run = runInChild([&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(dir.path().c_str(), dir.path().c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, dir.path().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_NOSYMFOLLOW, nullptr) != 0)
            return std::string("cannot mount without links: ") + std::strerror(errno);
        const int plain = ::open(link.c_str(), O_WRONLY | O_CLOEXEC);
        return std::string(plain < 0 ? std::strerror(errno) : "opened") + " | " + replacingOutcome(link);
    });
    if (run.report.starts_with("cannot mount"))
        GTEST_SKIP() << run.report << " (needs root and Linux 5.10)";
    EXPECT_EQ(run.report, std::string(std::strerror(ELOOP)) + " | " + std::to_string(ELOOP) + " cannot resolve " +
                              link.string() + ": " + std::strerror(ELOOP));
    EXPECT_EQ(textOf(secret), "secret");
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"secret", "shot.exr"}));
}

// A name that stands for an open descriptor (a link of /proc/self/fd, which
// /dev/stdout and /dev/fd/N lead to) is refused with the reason: replacing
// the file behind it would throw away what the descriptor's owner wrote
// (`--output /dev/stdout >> app.log`), and a deleted file's link names no
// file ("x.exr (deleted)"). So also where the kernel has no openat2, or a
// container's filter refuses it.
TEST(ReplacingFileWalk, ANameOfAnOpenDescriptorIsRefused)
{
    const struct {
        const char *name;
        // The path, given the descriptor the log is open at.
        std::function<fs::path(const fs::path &folder, int log)> path;
        bool deleted; // the log is deleted once open
        std::set<std::string> namesAfter;
    } rows[] = {
        {"/proc/self/fd/N", [](const fs::path &, int log) { return "/proc/self/fd/" + std::to_string(log); }, false,
         {"app.log"}},
        {"/dev/fd/N", [](const fs::path &, int log) { return "/dev/fd/" + std::to_string(log); }, false,
         {"app.log"}},
        {"/dev/stdout",
         [](const fs::path &, int log) { return ::dup2(log, STDOUT_FILENO) < 0 ? "" : "/dev/stdout"; }, false,
         {"app.log"}},
        {"a link to /dev/fd/N",
         [](const fs::path &folder, int log) {
             fs::create_symlink("/dev/fd/" + std::to_string(log), folder / "out.exr");
             return folder / "out.exr";
         },
         false, {"app.log", "out.exr"}},
        {"/dev/fd/N of a deleted file", [](const fs::path &, int log) { return "/dev/fd/" + std::to_string(log); },
         true, {}},
    };
    for (const auto &kernel : kKernels)
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(kernel.name) + ", " + row.name);
            const TempDir dir;
            const fs::path log = dir / "app.log";
            writeText(log, "earlier lines\n");
            const ChildRun run = runInChild([&] {
                const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
                if (fd < 0 || (row.deleted && ::unlink(log.c_str()) != 0))
                    return std::string("cannot open the log: ") + std::strerror(errno);
                const fs::path path = row.path(dir.path(), fd);
                const std::string failure = kernel.prepare ? kernel.prepare() : "";
                return failure.empty() ? replacingOutcome(path) : failure;
            });
            if (run.report.starts_with("cannot filter"))
                GTEST_SKIP() << run.report;
            EXPECT_THAT(run.report,
                        testing::HasSubstr("names an open descriptor (like /dev/stdout or /dev/fd/N), not a file"));
            EXPECT_EQ(namesIn(dir.path()), row.namesAfter);
            if (!row.deleted) {
                EXPECT_EQ(textOf(log), "earlier lines\n");
            }
        }
}

// A file this process has open under its own name (a host still reading the
// earlier output) is no name of a descriptor: it is replaced, also where the
// kernel has no openat2 or a container's filter refuses it.
TEST(ReplacingFileWalk, AFileThisProcessHasOpenIsReplaced)
{
    for (const auto &kernel : kKernels) {
        SCOPED_TRACE(kernel.name);
        const TempDir dir;
        const fs::path path = dir / "shot.exr";
        writeText(path, "earlier");
        const ChildRun run = runInChild([&] {
            const int reading = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (reading < 0)
                return std::string("cannot open the file: ") + std::strerror(errno);
            const std::string failure = kernel.prepare ? kernel.prepare() : "";
            return failure.empty() ? replacingOutcome(path) : failure;
        });
        if (run.report.starts_with("cannot filter"))
            GTEST_SKIP() << run.report;
        EXPECT_EQ(run.report, "replaced");
        EXPECT_EQ(textOf(path), "new");
        EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"shot.exr"});
    }
}

} // namespace
