/*
 * Checks read_regular_file, which gives back either the bytes of a file or a FileReadFailure.
 * describe turns both outcomes into one string, so each row compares a single text. The tests
 * cover which kinds of path are read, a FIFO refused without blocking, and the size bound applied
 * before any reading.
 */
#include "Util/RegularFile.h"

#include "FifoWait.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <string>

#include <sys/stat.h>

namespace {

using vexa::FileReadFailure;
using Content = std::variant<std::vector<std::uint8_t>, FileReadFailure>;

// Larger than any file the rows below read whole.
constexpr std::uint64_t kLargeEnough = 1024;

// Failures become short names, and content becomes quoted text. The empty file gives content "".
std::string describe(const Content &content)
{
    if (const auto *failure = std::get_if<FileReadFailure>(&content)) {
        switch (*failure) {
        case FileReadFailure::NotOpened:
            return "not opened";
        case FileReadFailure::NotReadable:
            return "not readable";
        case FileReadFailure::TooLarge:
            return "too large";
        }
    }
    const auto &bytes = std::get<std::vector<std::uint8_t>>(content);
    return "content \"" + std::string(bytes.begin(), bytes.end()) + "\"";
}

TEST(RegularFile, ReadsOnlyRegularFiles)
{
    TempDir dir;
    std::ofstream(dir / "look.cube") << "LUT_3D_SIZE 2\n";
    std::ofstream(dir / "empty.cube");
    std::filesystem::create_directory(dir / "folder");
    std::filesystem::create_symlink(dir / "look.cube", dir / "link.cube");
    const struct {
        std::filesystem::path path;
        std::string expected;
    } rows[] = {
        {dir / "look.cube", "content \"LUT_3D_SIZE 2\n\""},
        {dir / "empty.cube", "content \"\""},
        {dir / "link.cube", "content \"LUT_3D_SIZE 2\n\""},
        {dir / "missing.cube", "not opened"},
        {dir / "folder", "not readable"},
        // A device that never ends: read whole, it would exhaust memory.
        {"/dev/zero", "not readable"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(describe(vexa::read_regular_file(row.path, kLargeEnough)), row.expected) << row.path;
}

TEST(RegularFile, FifoIsRefusedWithoutWaitingForAWriter)
{
    TempDir dir;
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The read runs on its own thread. Opening a FIFO for reading normally blocks until a writer
    // appears, so a read that waits is caught by returnsWithoutAWriter instead of hanging the
    // test.
    auto read = std::async(std::launch::async, [&] { return describe(vexa::read_regular_file(fifo, kLargeEnough)); });
    EXPECT_TRUE(returnsWithoutAWriter(read, fifo)) << "the read waited for a writer";
    EXPECT_EQ(read.get(), "not readable");
}

// The bound is checked against the file's size before anything is allocated
// for it: a sparse file of 64 GiB costs nothing to refuse.
TEST(RegularFile, AFileAboveTheBoundIsRefusedBeforeItIsRead)
{
    TempDir dir;
    std::ofstream(dir / "fourteen.txt") << "fourteen bytes";
    const std::string sparse = dir.file("sparse.x01");
    std::ofstream(sparse).close();
    // Growing the empty file leaves a hole, giving a size of 64 GiB with no data blocks behind it.
    std::filesystem::resize_file(sparse, std::uint64_t{64} << 30);
    const struct {
        std::string path;
        std::uint64_t maxSize;
        std::string expected;
    } rows[] = {
        {dir.file("fourteen.txt"), 14, "content \"fourteen bytes\""},
        {dir.file("fourteen.txt"), 13, "too large"},
        {sparse, std::uint64_t{1} << 30, "too large"},
        {sparse, (std::uint64_t{64} << 30) - 1, "too large"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(describe(vexa::read_regular_file(row.path, row.maxSize)), row.expected)
            << row.path << " within " << row.maxSize;
}

} // namespace
