#pragma once

#include "GpuComparison.h"
#include "GpuLooks.h"

#include "sources/OpenCLBackend.h"

#include <gtest/gtest.h>

#include <vector>

// Kernels built by PoCL in this process, launched by the back-end on the
// test's own blocks, frame by frame against the CPU kernel.
class OpenCLKernelFixture : public testing::Test {
protected:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 6;
    static constexpr int kSrcStride = kWidth + 3;
    static constexpr int kDstStride = kWidth + 5;
    // PoCL's pow and log10 may each be a few units in the last place from
    // glibc's; the curves and tables after them carry that on.
    static constexpr float kOpenCLTolerance = 4e-6f;

    // A buffer of the context holding a copy of the pixels, released after
    // the test.
    cl_mem buffer(cl_context context, void *pixels, std::size_t bytes)
    {
        cl_int status = CL_SUCCESS;
        cl_mem made = clCreateBuffer(context, CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR, bytes, pixels, &status);
        EXPECT_EQ(status, CL_SUCCESS);
        buffers.push_back(made);
        return made;
    }

    void TearDown() override
    {
        for (cl_mem made : buffers)
            clReleaseMemObject(made);
    }

    // Grades the oracle frame with the look on a kernel of the queue's
    // context and device and checks it against the CPU.
    void expectLookMatchesCpu(cl_command_queue queue, cl_context context, cl_device_id device, cl_kernel launched,
                              const OwnedLook &look)
    {
        std::vector<float> source = oracleFrame(kWidth, kHeight, kSrcStride);
        std::vector<float> output = oracleFrame(kWidth, kHeight, kDstStride);
        const cl_mem src = buffer(context, source.data(), source.size() * sizeof(float));
        const cl_mem dst = buffer(context, output.data(), output.size() * sizeof(float));
        ASSERT_TRUE(OpenCLKernel::launch(queue, context, device, launched, kWidth, kHeight, look.params, src,
                                         kSrcStride, dst, kDstStride, 0, 0));
        ASSERT_EQ(clEnqueueReadBuffer(queue, dst, CL_TRUE, 0, output.size() * sizeof(float), output.data(), 0,
                                      nullptr, nullptr),
                  CL_SUCCESS);
        expectFrameMatchesCpu(source, kSrcStride, output, kDstStride, kWidth, kHeight, look, kOpenCLTolerance);
    }

private:
    std::vector<cl_mem> buffers;
};
