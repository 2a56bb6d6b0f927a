#include "AbsoluteSeekFailure.h"
#include "Frame.h"

#include "FolderNames.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

namespace {

std::string bytesOf(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// OpenEXR seeks back to write the table of line offsets last, from a
// destructor that swallows the error: a writer that misses it would put a
// file without its table in place of a good one.
TEST(ExrFilesDeathTest, AFailedSeekToTheLineOffsetTableKeepsTheEarlierFile)
{
    TempDir dir;
    const std::string path = dir.file("frame.exr");
    writeExr(path, makeTestFrame(16, 8));
    const std::string earlier = bytesOf(path);
    EXPECT_EXIT(
        {
            if (!failAbsoluteSeeks(EIO)) {
                std::fputs("cannot make seeks fail here\n", stderr);
                std::_Exit(2);
            }
            try {
                writeExr(path, makeTestFrame(4, 4));
            } catch (const std::runtime_error &error) {
                std::fprintf(stderr, "%s\n", error.what());
                std::_Exit(1);
            }
            std::_Exit(0);
        },
        testing::ExitedWithCode(1), "^cannot write [^\n]*frame.exr: Input/output error\n");
    EXPECT_EQ(bytesOf(path), earlier) << "the earlier file is kept as it was";
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"frame.exr"}) << "nothing but the earlier file";
}

} // namespace
