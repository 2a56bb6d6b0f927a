#include "FatBinary.h"
#include "GpuBundleFixture.h"

#include <algorithm>

namespace {

using CudaBundleTest = GpuBundleTest;

// No CUDA driver here: the bundle, whose CUDA runtime is linked statically,
// loads with every symbol bound and renders on the CPU, and a CUDA render
// fails with a status and a log line instead of passing an untouched frame.
TEST_F(CudaBundleTest, WithoutADriverTheCpuRendersAndACudaRenderFails)
{
    inChild([&] {
        open(builtBundle());
        attach({{0, 0, 40, 8}});
        testhost::RenderRequest request{0, {0, 0, 40, 8}};
        request.cuda = true;
        const bool cudaFailed =
            holds(plugin->render(*instance, request) == kOfxStatFailed, "CUDA render failed") &&
            holds(output->pixel(3, 3)[0] == kUntouched, "output untouched after the CUDA render");
        request.cuda = false;
        return cudaFailed && holds(plugin->render(*instance, request) == kOfxStatOK, "CPU render") &&
               holds(output->pixel(3, 3)[0] != kUntouched, "output written by the CPU");
    });
    EXPECT_GE(logLinesWith({"CUDA Error: "}), 1u);
    EXPECT_EQ(logLinesWith({"CUDA render failed; the frame was not rendered"}), 1u);
}

TEST_F(CudaBundleTest, DescribeOffersCudaAndOpenCL)
{
    open(builtBundle());
    const testhost::PropertyStore &props = plugin->descriptor().props;
    EXPECT_EQ(props.strings("OfxImageEffectPropCudaRenderSupported"), std::vector<std::string>{"true"});
    EXPECT_EQ(props.strings("OfxImageEffectPropOpenCLRenderSupported"), std::vector<std::string>{"true"});
}

// Machine code for compute capabilities 7.5 and 8.0, and PTX for 8.0 that a
// driver compiles for newer GPUs.
TEST(CudaObjectCodeTest, BundleCarriesSm75Sm80AndPtx80)
{
    const std::vector<FatBinaryEntry> entries = fatBinaryEntries(testhost::LoadedBundle::binaryPath(builtBundle()));
    const auto has = [&](bool ptx, int arch) {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const FatBinaryEntry &e) { return e.ptx == ptx && e.arch == arch; });
    };
    EXPECT_TRUE(has(false, 75)) << "sm_75";
    EXPECT_TRUE(has(false, 80)) << "sm_80";
    EXPECT_TRUE(has(true, 80)) << "compute_80";
    EXPECT_EQ(entries.size(), 3u);
}

} // namespace
