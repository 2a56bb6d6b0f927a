#include "KernelSources.h"
#include "OpenCLKernelFixture.h"

#include "shared/FileArchive.h"
#include "tests/host/OpenCLDevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The kernel built by PoCL in this process from the source files, on the
// first device.
class OpenCLKernelTest : public OpenCLKernelFixture {
protected:
    cl_mem buffer(void *pixels, std::size_t bytes)
    {
        return OpenCLKernelFixture::buffer(device.context(), pixels, bytes);
    }

    // Builds the kernel with the compiler options given; released with its
    // program after the test.
    void build(const char *options)
    {
        kernel = OpenCLKernel::build(device.context(), device.device(), kernelHeaderSource(), kernelBodySource(),
                                     options);
    }

    void TearDown() override
    {
        OpenCLKernelFixture::TearDown();
        OpenCLKernel::release(kernel);
    }

    // Grades the oracle frame with every look on the built kernel, each
    // against the CPU.
    void expectEveryLookMatchesCpu()
    {
        ASSERT_NE(kernel, nullptr);
        for (const OwnedLook &look : gpuLooks(kWidth, kHeight)) {
            SCOPED_TRACE(look.name);
            expectLookMatchesCpu(device.queue(), device.context(), device.device(), kernel, look);
        }
    }

    testhost::OpenCLDevice device;
    cl_kernel kernel = nullptr;
};

TEST_F(OpenCLKernelTest, EveryLookMatchesTheCpuKernel)
{
    build("");
    expectEveryLookMatchesCpu();

    // Half floats with red and blue swapped, on the same kernel: within one
    // half of the CPU's result rounded, as the device's powers may tip it.
    const OwnedLook look = everyTableLook();
    std::vector<_Float16> source = swappedHalfFrame(kWidth, kHeight);
    std::vector<_Float16> output(source.size(), static_cast<_Float16>(kPaddingMarker));
    const cl_mem src = buffer(source.data(), source.size() * sizeof(_Float16));
    const cl_mem dst = buffer(output.data(), output.size() * sizeof(_Float16));
    ASSERT_TRUE(OpenCLKernel::launch(device.queue(), device.context(), device.device(), kernel, kWidth, kHeight,
                                     look.params, src, kWidth, dst, kWidth, 1, 1));
    ASSERT_EQ(clEnqueueReadBuffer(device.queue(), dst, CL_TRUE, 0, output.size() * sizeof(_Float16), output.data(), 0,
                                  nullptr, nullptr),
              CL_SUCCESS);
    expectSwappedHalfFrameMatchesCpu(source, output, kWidth, kHeight, look, 1);
}

// NaN, infinities, denormals and values up to the float maximum through
// every look: the CPU's NaN and infinities where the CPU gives them.
TEST_F(OpenCLKernelTest, SpecialValuesGiveTheCpuRenderInEveryLook)
{
    build("");
    ASSERT_NE(kernel, nullptr);
    for (const OwnedLook &look : gpuLooks(kSpecialValuesWidth, kSpecialValuesHeight)) {
        SCOPED_TRACE(look.name);
        expectLookMatchesCpu(device.queue(), device.context(), device.device(), kernel, look, specialValueFrames());
    }
}

// A device without doubles: the double-precision steps fall back to float,
// forced here on a device that has them.
TEST_F(OpenCLKernelTest, WithoutDoublesTheKernelBuildsAndMatchesTheCpuKernel)
{
    build("-DTN_SINGLE_PRECISION");
    expectEveryLookMatchesCpu();
}

// A host that releases a command queue may get its handle back for a queue
// of another context. The kernel cached for the handle then belongs to the
// first context, where the new queue's buffers cannot reach it: a kernel is
// built for the new context instead, and it grades on the new queue.
TEST_F(OpenCLKernelTest, QueueHandleBackForAnotherContextGetsAKernelOfThatContext)
{
    ASSERT_TRUE(FileArchive::getInstance()->openArchive(bundleArchive()));
    const cl_command_queue handle = device.queue();
    cl_kernel first = nullptr;
    ASSERT_TRUE(OpenCLKernel::forQueue(handle, device.context(), device.device(), first));
    ASSERT_NE(first, nullptr);
    cl_kernel cached = nullptr;
    ASSERT_TRUE(OpenCLKernel::forQueue(handle, device.context(), device.device(), cached));
    EXPECT_EQ(cached, first) << "built once for the same context and device";

    testhost::OpenCLDevice other;
    ASSERT_NE(other.context(), device.context());
    cl_kernel second = nullptr;
    ASSERT_TRUE(OpenCLKernel::forQueue(handle, other.context(), other.device(), second));
    ASSERT_NE(second, nullptr);
    cl_context built = nullptr;
    ASSERT_EQ(clGetKernelInfo(second, CL_KERNEL_CONTEXT, sizeof built, &built, nullptr), CL_SUCCESS);
    EXPECT_EQ(built, other.context());
    expectLookMatchesCpu(other.queue(), other.context(), other.device(), second, everyTableLook());
}

} // namespace
