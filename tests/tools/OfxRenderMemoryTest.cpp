#include "AddressSpaceCap.h"
#include "ExrFixture.h"
#include "Frame.h"
#include "TempDir.h"
#include "ToolRun.h"

#include "Util/RunProgram.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>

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

// Files whose header makes OpenEXR take memory far beyond their frame, on a
// node with a few hundred MiB to spare: a frame of one line in tiles 32768
// lines tall (through OpenEXR's scanline interface a cache of 32 GiB) reads
// within the cap; a 600-byte file whose preview image claims 2 GiB, which
// OpenEXR's reader of whole files makes while it reads the header, is
// refused with the reason before that, also when a later attribute of the
// header is one OpenEXR refuses only once it has read them all, or an earlier
// one has a size OpenEXR's two readers of headers read differently.
TEST(OfxRenderDeathTest, InputsAreReadWithinAFewTimesTheirFrame)
{
    if (!kAddressSpaceCanBeCapped)
        GTEST_SKIP() << kNoCap;
    TempDir dir;
    const std::string in = dir.file("in.exr"), out = dir.file("out.exr");
    FixtureImage line;
    line.channels = {{"R", 0.1f, Imf::HALF}, {"G", 0.2f, Imf::HALF}, {"B", 0.3f, Imf::HALF}};
    line.dataWindow = line.displayWindow = {0, 0, 65536, 1};
    const struct {
        const char *name;
        std::function<void()> write;
        int code;
        const char *errors;
    } rows[] = {
        {"tiles far taller than the window",
         [&] { writeFixture(in, line, {.tiles = Imf::TileDescription(64, 32768)}); }, 0, "^$"},
        {"a preview image larger than the file",
         [&] {
             writeFixture(in, FixtureImage{.channels = line.channels}, {.previewSide = 1});
             claimPreviewSize(in, 16384, 32767);
         },
         1, "^ofx-render: cannot read .*in\\.exr: its header: .*preview 16384 x 32767\n$"},
        {"a preview image larger than the file before a window of no pixels",
         [&] {
             writeFixture(in, FixtureImage{.channels = line.channels}, {.previewSide = 1});
             claimPreviewSize(in, 16384, 32767);
             claimDataWindow(in, Imath::Box2i({3, 0}, {0, 1}));
         },
         1, "^ofx-render: cannot read .*in\\.exr: its header: .*preview 16384 x 32767\n$"},
        {"a preview image larger than the file after a chunk count of a size OpenEXR reads otherwise",
         [&] {
             writeFixture(in, FixtureImage{.channels = line.channels}, {.previewSide = 1, .chunkCount = 1});
             claimPreviewSize(in, 16384, 32767);
             claimAttributeSize(in, "chunkCount", "int", 0x73000004);
         },
         1, "^ofx-render: cannot read .*in\\.exr: its header: .*'chunkCount': Invalid size 1929379844.*\n$"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        row.write();
        EXPECT_EXIT(
            {
                if (!capAddressSpace(std::uint64_t{256} << 20))
                    std::_Exit(2);
                std::_Exit(vexa::runProgram({OFX_RENDER_PATH, "--bundle", bundle(), "--input", in, "--output", out}));
            },
            testing::ExitedWithCode(row.code), row.errors);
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
