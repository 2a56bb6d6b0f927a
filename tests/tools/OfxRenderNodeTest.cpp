/*
 * Checks that ofx-render, where libOpenCL.so.1 cannot be loaded, still grades a 64x16 frame on the
 * CPU, and refuses an OpenCL render with exit code 1, an error naming the ICD loader and no output
 * file.
 */
#include "Frame.h"
#include "ToolRun.h"

#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>

namespace {

// Run under tests/as-render-node: the tool starts and renders on the CPU
// without the OpenCL loader, and an OpenCL render says what is missing.
TEST(OfxRenderOnARenderNode, RendersOnTheCpuAndRefusesOpenCLNamingTheLoader)
{
    // A null handle shows that the loader is hidden here; without it, the refusal below would
    // never be reached.
    ASSERT_EQ(dlopen("libOpenCL.so.1", RTLD_NOW | RTLD_LOCAL), nullptr)
        << "the OpenCL loader can be loaded here: run this test under tests/as-render-node";
    TempDir dir;
    // The CPU run and the OpenCL run share these arguments and differ only in --gpu and the output
    // name.
    const std::vector<std::string> look = {"--bundle", bundle(), "--size", "64x16", "--set", "liftR=0.25"};

    std::vector<std::string> cpu = look;
    cpu.insert(cpu.end(), {"--output", dir.file("cpu.exr")});
    ASSERT_EQ(runTool(cpu).code, 0);
    // The rendered frame is compared with the frame makeTestFrame builds at the same size: the
    // same count of elements, but some values moved by the red lift.
    const Frame input = makeTestFrame(64, 16), graded = readExr(dir.file("cpu.exr"));
    ASSERT_EQ(graded.pixels.size(), input.pixels.size());
    EXPECT_NE(graded.pixels, input.pixels) << "the CPU render must grade the frame";

    std::vector<std::string> openCL = look;
    openCL.insert(openCL.end(), {"--gpu", "opencl", "--output", dir.file("opencl.exr")});
    const ToolRun refused = runTool(openCL);
    EXPECT_EQ(refused.code, 1);
    EXPECT_THAT(refused.errors,
                testing::StartsWith("ofx-render: an OpenCL render needs the OpenCL ICD loader (libOpenCL.so.1"));
    // A refused render must leave no output file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(dir / "opencl.exr"));
}

} // namespace
