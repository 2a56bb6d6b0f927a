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
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <string>

// How the path of a replaced file is opened on every kernel a replacement
// meets: where the kernel has no openat2 (or a container's filter refuses
// it), a link of /proc that stands for a descriptor is told by the links the
// walk ends at, and where the file is found by what /proc says of it.

namespace {

namespace fs = std::filesystem;

// A link to a file, there or not yet, is followed on every kernel, as a
// plain `>` follows it: also one through the root folder /proc shows of a
// process (a container's files seen from outside it), a link of /proc that
// leads on to a folder rather than standing for a descriptor.
TEST(WalkedOpenKernels, ALinkToAFileIsFollowed)
{
    const TempDir dir;
    const std::string throughProc = "/proc/" + std::to_string(::getpid()) + "/root" + dir.path().string();
    for (const auto &kernel : kKernels)
        for (const std::string &to : {std::string("shot.exr"), throughProc + "/shot.exr"})
            for (const bool targetExists : {true, false}) {
                SCOPED_TRACE(std::string(kernel.name) + ", to " + to +
                             (targetExists ? ", a file" : ", a file not made yet"));
                const fs::path target = dir / "shot.exr", link = dir / "out.exr";
                fs::remove(target);
                fs::remove(link);
                if (targetExists)
                    writeText(target, "earlier");
                fs::create_symlink(to, link);
                const ChildRun run = runInChild([&] {
                    const std::string failure = kernel.prepare ? kernel.prepare() : "";
                    return failure.empty() ? replacingOutcome(link) : failure;
                });
                if (run.report.starts_with("cannot filter"))
                    GTEST_SKIP() << run.report;
                EXPECT_EQ(run.report, "replaced");
                EXPECT_EQ(textOf(target), "new");
                EXPECT_TRUE(fs::is_symlink(link));
                EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"out.exr", "shot.exr"}));
            }
}

// A file is the one another descriptor holds only where both the device and
// the file number are the same: a log this process has open on another file
// system, with the same number as the file a link leads to (the first file
// made on each of two fresh tmpfs mounts), does not make the link a name of
// that descriptor.
TEST(WalkedOpenKernels, TheSameNumberOnAnotherDeviceIsAnotherFile)
{
    for (const auto &kernel : kKernels) {
        SCOPED_TRACE(kernel.name);
        const TempDir dir;
        const fs::path logs = dir / "logs", shots = dir / "shots", link = dir / "out.exr";
        fs::create_directory(logs);
        fs::create_directory(shots);
        fs::create_symlink("shots/shot.exr", link);
        const ChildRun run = runInChild([&] {
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("logs", logs.c_str(), "tmpfs", 0, "size=1m") != 0 ||
                ::mount("shots", shots.c_str(), "tmpfs", 0, "size=1m") != 0)
                return std::string("cannot mount (needs root): ") + std::strerror(errno);
            writeText(logs / "app.log", "earlier lines\n");
            writeText(shots / "shot.exr", "earlier");
            struct stat log {}, shot {};
            if (::stat((logs / "app.log").c_str(), &log) != 0 || ::stat((shots / "shot.exr").c_str(), &shot) != 0 ||
                log.st_ino != shot.st_ino)
                return std::string("cannot make two files with one number: tmpfs numbers its files otherwise");
            const int reading = ::open((logs / "app.log").c_str(), O_RDONLY | O_CLOEXEC);
            if (reading < 0)
                return std::string("cannot open the log: ") + std::strerror(errno);
            const std::string failure = kernel.prepare ? kernel.prepare() : "";
            if (!failure.empty())
                return failure;
            const std::string outcome = replacingOutcome(link);
            return outcome + " | " + textOf(shots / "shot.exr");
        });
        if (run.report.starts_with("cannot mount") || run.report.starts_with("cannot make") ||
            run.report.starts_with("cannot filter"))
            GTEST_SKIP() << run.report;
        EXPECT_EQ(run.report, "replaced | new");
        EXPECT_TRUE(fs::is_symlink(link));
    }
}

// Another process's descriptor of a file (/proc/<pid>/fd/N: the log a
// running program writes, or a deleted file it still holds) is refused as a
// descriptor's name on every kernel, before any work: replacing the file
// behind it would throw away what that program writes on, and the name
// /proc shows for a deleted file ("x.exr (deleted)") names no file.
TEST(WalkedOpenKernels, AnotherProcesssDescriptorIsRefused)
{
    for (const auto &kernel : kKernels)
        for (const bool deleted : {false, true}) {
            SCOPED_TRACE(std::string(kernel.name) + (deleted ? ", a deleted file" : ", a file"));
            const TempDir dir;
            const fs::path log = dir / "app.log";
            writeText(log, "earlier lines\n");
            const int held = ::open(log.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(held, 0) << std::strerror(errno);
            if (deleted) {
                ASSERT_EQ(::unlink(log.c_str()), 0);
            }
            const fs::path path = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(held);
            const ChildRun run = runInChild([&] {
                // Only the test's process holds it.
                ::close(held);
                const std::string failure = kernel.prepare ? kernel.prepare() : "";
                return failure.empty() ? replacingOutcome(path) : failure;
            });
            char content[32] = {};
            const ssize_t length = ::pread(held, content, sizeof content, 0);
            ::close(held);
            if (run.report.starts_with("cannot filter"))
                GTEST_SKIP() << run.report;
            EXPECT_THAT(run.report,
                        testing::HasSubstr("names an open descriptor (like /dev/stdout or /dev/fd/N), not a file"));
            EXPECT_EQ(std::string(content, std::size_t(std::max<ssize_t>(length, 0))), "earlier lines\n");
            EXPECT_EQ(namesIn(dir.path()), deleted ? std::set<std::string>{} : std::set<std::string>{"app.log"});
        }
}

} // namespace
