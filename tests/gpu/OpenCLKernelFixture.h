#pragma once

#include "GpuComparison.h"
#include "GpuLooks.h"

#include "sources/OpenCLBackend.h"

#include <gtest/gtest.h>

#include <utility>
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

    // A source frame and the frame it is graded into, rows of their
    // strides, and what the comparison allows beyond the look's tolerance.
    struct Frames
    {
        int width;
        int height;
        int srcStride;
        int dstStride;
        std::vector<float> source;
        std::vector<float> output;
        float extraTolerance;
    };

    // The oracle frame, into rows with padding of their own.
    static Frames oracleFrames()
    {
        return {kWidth,
                kHeight,
                kSrcStride,
                kDstStride,
                oracleFrame(kWidth, kHeight, kSrcStride),
                oracleFrame(kWidth, kHeight, kDstStride),
                kOpenCLTolerance};
    }

    // The special-values frame.
    static Frames specialValueFrames()
    {
        std::vector<float> source = specialValuesFrame();
        std::vector<float> output(source.size(), kPaddingMarker);
        return {kSpecialValuesWidth, kSpecialValuesHeight, kSpecialValuesWidth, kSpecialValuesWidth,
                std::move(source),   std::move(output),    kOpenCLTolerance + kLargeValueTolerance};
    }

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

    // The kernels a test had the queue cache build hold its contexts: they
    // go as an unload lets go of them.
    void TearDown() override
    {
        for (cl_mem made : buffers)
            clReleaseMemObject(made);
        OpenCLKernel::releaseAll();
    }

    // Grades the frames with the look on a kernel of the queue's context
    // and device and checks them against the CPU.
    void expectLookMatchesCpu(cl_command_queue queue, cl_context context, cl_device_id device, cl_kernel launched,
                              const OwnedLook &look, Frames frames = oracleFrames())
    {
        std::vector<float> &output = frames.output;
        const cl_mem src = buffer(context, frames.source.data(), frames.source.size() * sizeof(float));
        const cl_mem dst = buffer(context, output.data(), output.size() * sizeof(float));
        ASSERT_TRUE(OpenCLKernel::launch(queue, context, device, launched, frames.width, frames.height, look.params,
                                         src, frames.srcStride, dst, frames.dstStride, 0, 0));
        ASSERT_EQ(clEnqueueReadBuffer(queue, dst, CL_TRUE, 0, output.size() * sizeof(float), output.data(), 0,
                                      nullptr, nullptr),
                  CL_SUCCESS);
        expectFrameMatchesCpu(frames.source, frames.srcStride, output, frames.dstStride, frames.width, frames.height,
                              look, frames.extraTolerance);
    }

private:
    std::vector<cl_mem> buffers;
};
