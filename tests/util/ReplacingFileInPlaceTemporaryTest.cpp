#include "Util/ReplacingFile.h"

#include "ChildRun.h"
#include "FolderNames.h"
#include "HideOwnDescriptorsInProc.h"
#include "ReplacingFileChecks.h"
#include "ReplacingFileSystemCallFilter.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using vexa::ReplacingFile;

constexpr uid_t kArtist = 4201, kRender = 4202;
constexpr const char *kEarlier = "earlier, longer content";

// Where no unnamed file can be named later, a replacement starts with a
// hidden file beside the path; a writer that then finds it must write the
// file in place drops it. The file is written in place, as a plain `>`
// writes it, and nothing is left beside it, whether the content waits in an
// unnamed file or (no unnamed files at all) in one whose name in the
// temporary folder went as it was made.
TEST(ReplacingFileInPlaceTemporary, NothingIsLeftBesideAFileWrittenInPlace)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make another user's file, mount, and write as another user";
    const struct {
        const char *name;
        std::function<std::string()> prepare; // as root, before the writer starts
    } kernels[] = {
        {"where /proc cannot name an unnamed file", hideOwnDescriptorsInProc},
        {"without unnamed files (EOPNOTSUPP)", [] { return refuseUnnamedFiles(EOPNOTSUPP); }},
        {"without unnamed files (EISDIR)", [] { return refuseUnnamedFiles(EISDIR); }},
        {"without unnamed files (EINVAL)", [] { return refuseUnnamedFiles(EINVAL); }},
    };
    const struct {
        const char *name;
        mode_t folderMode;              // a folder of the artist's
        std::optional<Identity> writer; // none: root
        bool mountedOver;               // a file of another folder is mounted over the path
    } inPlace[] = {
        {"another user's file", 0777, Identity{kRender, kRender, {}}, false},
        {"another user's file in a sticky folder", 01777, Identity{kRender, kRender, {}}, false},
        {"a file mounted over the path", 0755, std::nullopt, true},
    };
    for (const auto &kernel : kernels)
        for (const auto &row : inPlace) {
            SCOPED_TRACE(std::string(kernel.name) + ", " + row.name);
            const TempDir dir;
            fs::permissions(dir.path(), fs::perms(0755));
            const fs::path folder = dir / "shots", path = folder / "shot.exr", volume = dir / "volume.exr",
                           temporary = dir / "tmp";
            fs::create_directory(folder);
            fs::create_directory(temporary);
            fs::permissions(temporary, fs::perms(01777));
            ASSERT_EQ(::chown(folder.c_str(), kArtist, kArtist), 0);
            fs::permissions(folder, fs::perms(row.folderMode));
            ASSERT_TRUE(writeAnybodysFile(path, kEarlier));
            ASSERT_TRUE(writeAnybodysFile(volume, kEarlier));
            const fs::path written = row.mountedOver ? volume : path;
            const ChildRun run = runInChild([&] {
                if (row.mountedOver &&
                    (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                     ::mount(volume.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0))
                    return std::string("cannot mount a file: ") + std::strerror(errno);
                if (::setenv("TMPDIR", temporary.c_str(), 1) != 0)
                    return std::string("cannot set the temporary folder: ") + std::strerror(errno);
                const std::string failure = kernel.prepare();
                if (!failure.empty())
                    return failure;
                if (row.writer && !become(*row.writer))
                    return std::string("cannot become the writer: ") + std::strerror(errno);
                std::optional<ReplacingFile> file;
                try {
                    file.emplace(path);
                } catch (const std::system_error &error) {
                    return std::string("refused before the work: ") + error.what();
                }
                file->write("new");
                return commitOutcome(*file);
            });
            if (run.report.starts_with("cannot"))
                GTEST_SKIP() << run.report;
            EXPECT_EQ(run.report, "replaced");
            EXPECT_EQ(textOf(written), "new");
            EXPECT_EQ(namesIn(folder), std::set<std::string>{"shot.exr"});
            EXPECT_TRUE(namesIn(temporary).empty()) << "left in the temporary folder";
        }
}

} // namespace
