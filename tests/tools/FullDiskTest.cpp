#include "Frame.h"
#include "PrivateMount.h"
#include "ToolRun.h"

#include "FileSizeLimit.h"
#include "FolderNames.h"
#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/mount.h>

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
// or a file that may not grow (what a write past a quota meets).
enum class Disk { SmallTmpfs, FileSizeLimit };

const char *diskName(Disk disk)
{
    return disk == Disk::SmallTmpfs ? "SmallTmpfs" : "FileSizeLimit";
}

void PrintTo(Disk disk, std::ostream *out)
{
    *out << diskName(disk);
}

constexpr rlim_t kRoom = 64 * 1024;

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
    TempDir dir;
    const std::filesystem::path folder = dir / "out";
    std::filesystem::create_directory(folder);
    std::optional<PrivateMount> tmpfs;
    if (GetParam() == Disk::SmallTmpfs) {
        tmpfs.emplace(folder, "shadeforge-full", "tmpfs", MS_NOSUID | MS_NODEV,
                      "size=" + std::to_string(kRoom) + ",mode=0755");
        if (!tmpfs->reason().empty())
            GTEST_SKIP() << tmpfs->reason();
    }
    const std::string input = dir.file("noise.exr"), output = (folder / "frame.exr").string();
    writeExr(input, noiseFrame(128, 128));

    ASSERT_EQ(runTool({"--bundle", bundle(), "--size", "8x8", "--output", output}).code, 0);
    const std::string earlier = bytesOf(output);
    ASSERT_FALSE(earlier.empty());

    const std::vector<std::string> args = {"--bundle", bundle(), "--input", input, "--output", output};
    std::optional<FileSizeLimit> limit;
    if (GetParam() == Disk::FileSizeLimit)
        limit.emplace(kRoom);
    const ToolRun failed = runTool(args);
    limit.reset();

    EXPECT_EQ(failed.code, 1);
    EXPECT_THAT(failed.errors, testing::StartsWith("ofx-render: cannot write " + output + ": "));
    EXPECT_THAT(failed.errors, testing::HasSubstr(std::strerror(GetParam() == Disk::SmallTmpfs ? ENOSPC : EFBIG)));
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"frame.exr"}) << "nothing but the earlier file";
    const std::string kept = bytesOf(output);
    EXPECT_TRUE(kept == earlier) << "the earlier file is kept as it was: " << kept.size() << " bytes, were "
                                 << earlier.size();
}

INSTANTIATE_TEST_SUITE_P(Disks, OfxRenderOnAFullDisk, testing::Values(Disk::SmallTmpfs, Disk::FileSizeLimit),
                         [](const testing::TestParamInfo<Disk> &info) { return std::string(diskName(info.param)); });

} // namespace
