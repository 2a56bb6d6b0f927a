#include "Frame.h"
#include "PrivateMount.h"
#include "ReachableTool.h"
#include "ToolRun.h"

#include "ChildRun.h"
#include "FileSizeLimit.h"
#include "FolderNames.h"
#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// How the disk under the output runs out of room: a file system that is full,
// a file that may not grow (what a write past a quota meets), or a file
// system with room for the new frame kept aside but not for it written into
// another user's file as well (written in place, by user nobody).
enum class Disk { SmallTmpfs, FileSizeLimit, RoomForTheFrameKeptAside };

const char *diskName(Disk disk)
{
    switch (disk) {
    case Disk::SmallTmpfs:
        return "SmallTmpfs";
    case Disk::FileSizeLimit:
        return "FileSizeLimit";
    case Disk::RoomForTheFrameKeptAside:
        return "RoomForTheFrameKeptAside";
    }
    return "";
}

void PrintTo(Disk disk, std::ostream *out)
{
    *out << diskName(disk);
}

constexpr rlim_t kRoom = 64 * 1024;
constexpr uid_t kArtist = 4201;

std::string bytesOf(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Random floats do not compress: the frame's file needs several times kRoom.
Frame noiseFrame(int width, int height)
{
    Frame frame(width, height);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    for (float &element : frame.pixels)
        element = value(random);
    return frame;
}

class OfxRenderOnAFullDisk : public testing::TestWithParam<Disk> {};

// A render node's output folder runs out of room while the tool writes: the
// render fails with the reason, the frame rendered earlier to that path stays
// as it was, and no part of the new file is left behind.
TEST_P(OfxRenderOnAFullDisk, FailsAndKeepsTheEarlierFile)
{
    const bool inPlace = GetParam() == Disk::RoomForTheFrameKeptAside;
    if (inPlace && ::geteuid() != 0)
        GTEST_SKIP() << "needs root to make another user's file and to run the tool as another";
    TempDir dir;
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    const std::filesystem::path folder = dir / "out";
    std::filesystem::create_directory(folder);
    const std::string input = dir.file("noise.exr"), output = (folder / "frame.exr").string();
    writeExr(input, noiseFrame(128, 128));
    // User nobody runs a copy of the tool and bundle it can reach.
    std::optional<ReachableTool> reachable;
    if (inPlace)
        reachable.emplace();
    const std::vector<std::string> args = {"--bundle", inPlace ? reachable->bundle() : bundle(), "--input", input,
                                           "--output", output};
    std::optional<PrivateMount> tmpfs;
    if (GetParam() != Disk::FileSizeLimit) {
        std::string room = std::to_string(kRoom) + ",mode=0755";
        if (inPlace) {
            // The earlier frame, the new one kept aside, and half of it again.
            const std::string measured = dir.file("measured.exr");
            std::vector<std::string> measuring = args;
            measuring.back() = measured;
            ASSERT_EQ(runTool(measuring).code, 0);
            room = std::to_string(kRoom + std::filesystem::file_size(measured) * 3 / 2) + ",mode=0777";
        }
        tmpfs.emplace(folder, "shadeforge-full", "tmpfs", MS_NOSUID | MS_NODEV, "size=" + room);
        if (!tmpfs->reason().empty())
            GTEST_SKIP() << tmpfs->reason();
    }

    ASSERT_EQ(runTool({"--bundle", bundle(), "--size", "8x8", "--output", output}).code, 0);
    const std::string earlier = bytesOf(output);
    ASSERT_FALSE(earlier.empty());
    if (inPlace) {
        ASSERT_EQ(::chown(output.c_str(), kArtist, kArtist), 0);
        ASSERT_EQ(::chmod(output.c_str(), 0666), 0);
    }

    std::optional<FileSizeLimit> limit;
    if (GetParam() == Disk::FileSizeLimit)
        limit.emplace(kRoom);
    const ToolRun failed = inPlace ? reachable->runAs(kNobodyIdentity, args) : runTool(args);
    limit.reset();

    // As user nobody, the plug-in cannot open its log and says so first.
    const std::string toolErrors =
        failed.errors.substr(std::min(failed.errors.find("ofx-render: "), failed.errors.size()));
    EXPECT_EQ(failed.code, 1);
    EXPECT_THAT(toolErrors, testing::StartsWith("ofx-render: cannot write " + output + ": "));
    EXPECT_THAT(toolErrors, testing::HasSubstr(std::strerror(GetParam() == Disk::FileSizeLimit ? EFBIG : ENOSPC)));
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"frame.exr"}) << "nothing but the earlier file";
    const std::string kept = bytesOf(output);
    EXPECT_TRUE(kept == earlier) << "the earlier file is kept as it was: " << kept.size() << " bytes, were "
                                 << earlier.size();
}

INSTANTIATE_TEST_SUITE_P(Disks, OfxRenderOnAFullDisk,
                         testing::Values(Disk::SmallTmpfs, Disk::FileSizeLimit, Disk::RoomForTheFrameKeptAside),
                         [](const testing::TestParamInfo<Disk> &info) { return std::string(diskName(info.param)); });

} // namespace
