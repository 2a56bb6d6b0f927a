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

std::string describe(const Content &content)
{
    if (const auto *failure = std::get_if<FileReadFailure>(&content))
        return *failure == FileReadFailure::NotOpened ? "not opened" : "not readable";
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
        EXPECT_EQ(describe(vexa::read_regular_file(row.path)), row.expected) << row.path;
}

TEST(RegularFile, FifoIsRefusedWithoutWaitingForAWriter)
{
    TempDir dir;
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto read = std::async(std::launch::async, [&] { return describe(vexa::read_regular_file(fifo)); });
    EXPECT_TRUE(returnsWithoutAWriter(read, fifo)) << "the read waited for a writer";
    EXPECT_EQ(read.get(), "not readable");
}

} // namespace
