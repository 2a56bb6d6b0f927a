#include "AddressSpaceCap.h"
#include "ExrFixture.h"
#include "Frame.h"
#include "TempDir.h"
#include "ToolRun.h"

#include "Util/RunProgram.h"

#include <sys/resource.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr const char *kNoCap = "AddressSanitizer's reservations leave no room for a cap on the address space";

// A frame within the size limit on a node with less memory than it needs:
// the tool says which frame did not fit, not only that an allocation failed.
TEST(OfxRenderDeathTest, AFrameThatDoesNotFitInMemoryIsNamed)
{
    if (!kAddressSpaceCanBeCapped)
        GTEST_SKIP() << kNoCap;
    TempDir dir;
    const std::string out = dir.file("out.exr");
    // The child's cap is inherited by the tool it starts; the 1 GiB frame
    // does not fit in it.
    EXPECT_EXIT(
        {
            if (!capAddressSpace(std::uint64_t{512} << 20))
                std::_Exit(2);
            std::_Exit(vexa::runProgram({OFX_RENDER_PATH, "--bundle", bundle(), "--size", "8192x8192", "--output", out}));
        },
        testing::ExitedWithCode(1), "^ofx-render: not enough memory for a frame of 8192 x 8192 pixels\n");
    EXPECT_FALSE(std::filesystem::exists(out));
}

// The reason as a regular expression of its own text.
std::string literally(const std::string &reason)
{
    std::string pattern;
    for (const char c : reason) {
        if (std::strchr("\\^$.|?*+()[]{}", c))
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

// Files whose header makes OpenEXR take memory far beyond their frame, on a
// node with a few hundred MiB to spare: a frame of one line in tiles 32768
// lines tall (through OpenEXR's scanline interface a cache of 32 GiB) reads
// within the cap; files of a few hundred bytes whose header OpenEXR's two
// readers read differently, or whose attribute claims 2 GiB, which OpenEXR's
// reader of whole files made while it read the header, are refused with the
// reason before that.
TEST(OfxRenderDeathTest, InputsAreReadWithinAFewTimesTheirFrame)
{
    if (!kAddressSpaceCanBeCapped)
        GTEST_SKIP() << kNoCap;
    TempDir dir;
    const std::string in = dir.file("in.exr"), out = dir.file("out.exr");
    FixtureImage line;
    line.channels = {{"R", 0.1f, Imf::HALF}, {"G", 0.2f, Imf::HALF}, {"B", 0.3f, Imf::HALF}};
    line.dataWindow = line.displayWindow = {0, 0, 65536, 1};
    struct Row {
        std::string name;
        std::function<void(const std::string &)> write;
        int code;
        std::string errors;
    };
    std::vector<Row> rows = {
        {"tiles far taller than the window",
         [&](const std::string &path) { writeFixture(path, line, {.tiles = Imf::TileDescription(64, 32768)}); }, 0,
         "^$"},
    };
    for (const DamagedFile &hole : headerHoles())
        rows.push_back({hole.name, hole.write, 1, "^ofx-render: cannot read .*in\\.exr: " + literally(hole.reason)});
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.write(in);
        EXPECT_EXIT(
            {
                if (!capAddressSpace(std::uint64_t{256} << 20))
                    std::_Exit(2);
                std::_Exit(vexa::runProgram({OFX_RENDER_PATH, "--bundle", bundle(), "--input", in, "--output", out}));
            },
            testing::ExitedWithCode(row.code), row.errors);
    }
}

// Caps the address space of the programs this process starts at bytes in
// all, as prlimit --as does.
bool capAddressSpaceAt(std::uint64_t bytes)
{
    const rlimit cap{bytes, RLIM_INFINITY};
    return ::setrlimit(RLIMIT_AS, &cap) == 0;
}

// A file OpenEXR cannot decode in the memory there is is refused with its
// name and the reason, however little or much there is: never a signal.
// DWA's decoder, once an allocation for a band failed, went on to the next
// band through the buffer it never made. The caps run from less than the
// frame to more than the whole read takes.
TEST(OfxRenderDeathTest, AFileThatDoesNotFitInMemoryIsRefusedUnderAnyCap)
{
    if (!kAddressSpaceCanBeCapped)
        GTEST_SKIP() << kNoCap;
    TempDir dir;
    const std::string in = dir.file("in.exr"), out = dir.file("out.exr");
    // Four bands of 64 MiB, which DWA sends through its run-length path but
    // for R, G and B.
    FixtureImage image;
    image.channels = {{"R", 0.1f, Imf::FLOAT, 0}, {"G", 0.2f, Imf::FLOAT, 0}, {"B", 0.3f, Imf::FLOAT, 0}};
    for (int layer = 0; layer < 13; ++layer)
        image.channels.push_back({"layer" + std::to_string(layer) + ".A", 1, Imf::FLOAT, 0});
    image.dataWindow = image.displayWindow = {0, 0, 4096, 1024};
    writeFixture(in, image, {.compression = Imf::DWAB_COMPRESSION});
    const auto exitedOrRefused = [](int status) {
        return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1);
    };
    for (std::uint64_t megabytes = 150; megabytes <= 500; megabytes += 50) {
        SCOPED_TRACE(std::to_string(megabytes) + " MB");
        EXPECT_EXIT(
            {
                if (!capAddressSpaceAt(megabytes * 1000000))
                    std::_Exit(2);
                std::_Exit(vexa::runProgram({OFX_RENDER_PATH, "--bundle", bundle(), "--input", in, "--output", out}));
            },
            exitedOrRefused, "^(ofx-render: cannot read [^\n]*in\\.exr: [^\n]+\n)?$");
    }
}

// Memory that runs out inside OpenEXR once the header is read: the reason
// names what the file claims, here a tile of 16 MiB for 8 pixels.
TEST(ExrFilesDeathTest, MemoryThatRunsOutInOpenExrIsNamedWithWhatTheFileClaims)
{
    if (!kAddressSpaceCanBeCapped)
        GTEST_SKIP() << kNoCap;
    TempDir dir;
    const std::string in = dir.file("in.exr");
    writeFixture(in, FixtureImage{.channels = {{"R", 0.1f}, {"G", 0.2f}, {"B", 0.3f}, {"A", 1}}},
                 {.tiles = Imf::TileDescription(1024, 1024)});
    EXPECT_EXIT(
        {
            if (!capAddressSpace(std::uint64_t{8} << 20))
                std::_Exit(2);
            try {
                readExr(in);
            } catch (const std::runtime_error &e) {
                std::fputs(e.what(), stderr);
                std::_Exit(1);
            }
            std::_Exit(0);
        },
        testing::ExitedWithCode(1),
        "^cannot read .*in\\.exr: not enough memory for its 4 x 2 pixels of 4 channels in tiles of 1024 x 1024 "
        "pixels$");
}

} // namespace
