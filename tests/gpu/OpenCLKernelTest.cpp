#include "GpuComparison.h"
#include "GpuLooks.h"
#include "KernelSources.h"

#include "shared/FileArchive.h"
#include "sources/OpenCLBackend.h"
#include "tests/host/OpenCLDevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 6;
constexpr int kSrcStride = kWidth + 3;
constexpr int kDstStride = kWidth + 5;
// PoCL's pow and log10 may each be a few units in the last place from
// glibc's; the curves and tables after them carry that on.
constexpr float kOpenCLTolerance = 4e-6f;

// The kernel built by PoCL in this process, launched by the back-end on the
// test's own blocks, frame by frame against the CPU kernel.
class OpenCLKernelTest : public testing::Test {
protected:
    cl_mem buffer(void *pixels, std::size_t bytes) { return buffer(device.context(), pixels, bytes); }

    cl_mem buffer(cl_context context, void *pixels, std::size_t bytes)
    {
        cl_int status = CL_SUCCESS;
        cl_mem made = clCreateBuffer(context, CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR, bytes, pixels, &status);
        EXPECT_EQ(status, CL_SUCCESS);
        buffers.push_back(made);
        return made;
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
        for (cl_mem made : buffers)
            clReleaseMemObject(made);
        OpenCLKernel::release(kernel);
    }

    // Grades the oracle frame with the look on a kernel of the queue's
    // context and checks it against the CPU.
    void expectLookMatchesCpu(cl_command_queue queue, cl_context context, cl_kernel launched, const OwnedLook &look)
    {
        std::vector<float> source = oracleFrame(kWidth, kHeight, kSrcStride);
        std::vector<float> output = oracleFrame(kWidth, kHeight, kDstStride);
        const cl_mem src = buffer(context, source.data(), source.size() * sizeof(float));
        const cl_mem dst = buffer(context, output.data(), output.size() * sizeof(float));
        ASSERT_TRUE(OpenCLKernel::launch(queue, context, device.device(), launched, kWidth, kHeight, look.params, src,
                                         kSrcStride, dst, kDstStride, 0, 0));
        ASSERT_EQ(clEnqueueReadBuffer(queue, dst, CL_TRUE, 0, output.size() * sizeof(float), output.data(), 0,
                                      nullptr, nullptr),
                  CL_SUCCESS);
        expectFrameMatchesCpu(source, kSrcStride, output, kDstStride, kWidth, kHeight, look, kOpenCLTolerance);
    }

    // Grades the oracle frame with every look on the built kernel, each
    // against the CPU.
    void expectEveryLookMatchesCpu()
    {
        ASSERT_NE(kernel, nullptr);
        for (const OwnedLook &look : gpuLooks(kWidth, kHeight)) {
            SCOPED_TRACE(look.name);
            expectLookMatchesCpu(device.queue(), device.context(), kernel, look);
        }
    }

    testhost::OpenCLDevice device;
    std::vector<cl_mem> buffers;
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
    expectLookMatchesCpu(other.queue(), other.context(), second, everyTableLook());
}

} // namespace
