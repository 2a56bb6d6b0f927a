#pragma once

#include "sources/OpenCLLibrary.h"
#include "sources/RenderParams.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Reports an OpenCL status: nothing for 0, otherwise an error line with the
// code and the message on the shared logger.
void CheckError(int code, const char *message);

// A read-write buffer of bytes bytes filled from host, into *buffer.
cl_int copyHostToDeviceOCL(cl_context context, cl_mem *buffer, const void *host, std::size_t bytes);

// Grades a frame on the host's command queue: src and dst carry the host's
// cl_mem handles of the source and output images, strides are row lengths in
// pixels. The kernel is built once per queue (again when the queue's handle
// comes back for another context or device). False, with the reason logged,
// when anything up to and including the enqueue failed; a failed build
// raises kOfxStatErrUnsupported on this and every later call on that queue,
// an archive that does not open kOfxStatErrFatal.
bool RunOpenCLKernel(void *queue, int width, int height, const RenderParams &params, const float *src,
                     std::uint32_t srcStride, float *dst, std::uint32_t dstStride, int isHalf, int swapRB);

// The parts of RunOpenCLKernel, for the tests that build with options of
// their own or count builds.
namespace OpenCLKernel {

// The kernel cached for the queue's handle, built from the bundle archive's
// sources when there is none or when the cached one was built for another
// context or device (a handle the host released and got back for another
// queue); that one is released. Safe to call from several threads. False, with the reason logged, when a source entry cannot
// be read (nothing is cached then); raises kOfxStatErrFatal when the archive
// does not open. A null kernel records a failed build.
bool forQueue(cl_command_queue queue, cl_context context, cl_device_id device, cl_kernel &kernel);

// Builds "applyEffectKernel" from the two kernel source texts with the
// compiler options given; null (with the reason and any build log logged)
// when that fails.
cl_kernel build(cl_context context, cl_device_id device, const std::string &header, const std::string &body,
                const char *options);

// Copies the block's tables and images into buffers, sets the kernel's
// arguments and enqueues one launch over the frame without waiting for it.
bool launch(cl_command_queue queue, cl_context context, cl_device_id device, cl_kernel kernel, int width,
            int height, const RenderParams &params, cl_mem src, std::uint32_t srcStride, cl_mem dst,
            std::uint32_t dstStride, int isHalf, int swapRB);

// Releases a kernel made by build together with its program; null is let be.
void release(cl_kernel kernel);

// Releases every queue's kernel, and through it the host's context it holds,
// and forgets the queues: for the unload action, when no render runs.
void releaseAll();

} // namespace OpenCLKernel
