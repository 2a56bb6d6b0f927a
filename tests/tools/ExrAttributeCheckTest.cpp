#include "ExrAttributeCheck.h"
#include "ExrFixture.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

// A preview image that claims 2 GiB in a file of a few hundred bytes is
// refused from the header alone, whatever else the header holds: OpenEXR's
// core library only drops it and reads on, and when it then gives up on the
// header for a reason of its own, the reader of whole files would still make
// the preview before it refuses the header. Where the core library skips an
// attribute by a size the reader of whole files ignores, the two read the
// rest of the header differently, and the core library may never see the
// preview that the reader of whole files makes: that header is refused for
// the size. A preview the file holds passes.
TEST(ExrAttributeCheck, APreviewLargerThanTheFileIsRefusedWhateverElseTheHeaderHolds)
{
    TempDir dir;
    const std::string path = dir.file("in.exr");
    const FixtureImage rgb{.channels = {{"R", 0.1f}, {"G", 0.2f}, {"B", 0.3f}}};
    const auto withPreview = [&](int side) { writeFixture(path, rgb, {.previewSide = side}); };
    const std::string refused =
        "its header: Attribute 'preview', type 'preview': Invalid size for preview 16384 x 32767";
    const struct {
        const char *name;
        std::function<void()> write;
        std::string reason; // empty: passes
    } rows[] = {
        {"a preview the file holds", [&] { withPreview(2); }, ""},
        {"a preview larger than the file",
         [&] {
             withPreview(1);
             claimPreviewSize(path, 16384, 32767);
         },
         refused},
        {"a preview larger than the file before a window of no pixels",
         [&] {
             withPreview(1);
             claimPreviewSize(path, 16384, 32767);
             claimDataWindow(path, Imath::Box2i({3, 0}, {0, 1}));
         },
         refused},
        {"a preview larger than the file after a chunk count of a size the reader of whole files ignores",
         [&] {
             writeFixture(path, rgb, {.previewSide = 1, .chunkCount = 1});
             claimPreviewSize(path, 16384, 32767);
             claimAttributeSize(path, "chunkCount", "int", 0x73000004);
         },
         "its header: Required attribute 'chunkCount': Invalid size 1929379844 (exp 4)"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        row.write();
        if (row.reason.empty()) {
            EXPECT_NO_THROW(checkAttributeSizes(path));
            continue;
        }
        try {
            checkAttributeSizes(path);
            ADD_FAILURE() << "passed";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(e.what(), row.reason);
        }
    }
}

// A header the core library gives up on with nothing dropped before, its
// window or only its end, is left to the reader of whole files, whose reason
// ofx-render gives.
TEST(ExrAttributeCheck, AHeaderRefusedForOneReasonAloneIsLeftToTheReader)
{
    TempDir dir;
    const std::string path = dir.file("in.exr");
    const FixtureImage rgb{.channels = {{"R", 0.1f}, {"G", 0.2f}, {"B", 0.3f}}};
    const struct {
        const char *name;
        std::function<void()> write;
    } rows[] = {
        {"a window of no pixels",
         [&] {
             writeFixture(path, rgb, {.previewSide = 1});
             claimDataWindow(path, Imath::Box2i({3, 0}, {0, 1}));
         }},
        {"a header cut short",
         [&] {
             writeFixture(path, rgb, {});
             std::filesystem::resize_file(path, 100);
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        row.write();
        EXPECT_NO_THROW(checkAttributeSizes(path));
    }
}

} // namespace
