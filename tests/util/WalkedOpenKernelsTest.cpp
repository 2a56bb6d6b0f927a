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
// it), a link of /proc that stands for a descriptor is told by the
// descriptors this process has open, and where the file is found by what
// /proc says of it.

namespace {

namespace fs = std::filesystem;

// A link to a file, there or not yet, is followed on every kernel: the file
// just opened through it is no other descriptor of this process.
TEST(WalkedOpenKernels, ALinkToAFileIsFollowed)
{
    for (const auto &kernel : kKernels)
        for (const bool targetExists : {true, false}) {
            SCOPED_TRACE(std::string(kernel.name) + (targetExists ? ", to a file" : ", to a file not made yet"));
            const TempDir dir;
            const fs::path target = dir / "shot.exr", link = dir / "out.exr";
            if (targetExists)
                writeText(target, "earlier");
            fs::create_symlink("shot.exr", link);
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

// A deleted file that another process holds is reached through that
// process's descriptor in /proc. The name /proc shows for it ("x.exr
// (deleted)") names no file: no file is made under it. The path is refused
// as a descriptor's name, or the held file itself gets the frame; a failure
// leaves it as it was.
TEST(WalkedOpenKernels, ADeletedFilesNameInProcIsNoPlaceForTheNewFile)
{
    for (const auto &kernel : kKernels) {
        SCOPED_TRACE(kernel.name);
        const TempDir dir;
        const fs::path deleted = dir / "shot.exr";
        writeText(deleted, "earlier");
        const int held = ::open(deleted.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0) << std::strerror(errno);
        ASSERT_EQ(::unlink(deleted.c_str()), 0);
        const fs::path path = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(held);
        const ChildRun run = runInChild([&] {
            // Only the test's process holds it.
            ::close(held);
            const std::string failure = kernel.prepare ? kernel.prepare() : "";
            return failure.empty() ? replacingOutcome(path) : failure;
        });
        char content[16] = {};
        const ssize_t length = ::pread(held, content, sizeof content, 0);
        ::close(held);
        if (run.report.starts_with("cannot filter"))
            GTEST_SKIP() << run.report;
        EXPECT_TRUE(namesIn(dir.path()).empty()) << "made beside the deleted file";
        const std::string kept(content, std::size_t(std::max<ssize_t>(length, 0)));
        if (run.report == "replaced") {
            EXPECT_EQ(kept, "new");
        } else {
            EXPECT_EQ(kept, "earlier") << run.report;
        }
    }
}

} // namespace
