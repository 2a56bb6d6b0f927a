#include "AddressSpaceCap.h"
#include "TempDir.h"
#include "ToolRun.h"

#include "Util/RunProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// A frame within the size limit on a node with less memory than it needs:
// the tool says which frame did not fit, not only that an allocation failed.
TEST(OfxRenderDeathTest, AFrameThatDoesNotFitInMemoryIsNamed)
{
    if (!kAddressSpaceCanBeCapped)
        GTEST_SKIP() << "AddressSanitizer's reservations leave no room for a cap on the address space";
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

} // namespace
