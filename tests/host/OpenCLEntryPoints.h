#pragma once

#define CL_TARGET_OPENCL_VERSION 120
#include <CL/cl.h>

#include "Util/OnDemandLibrary.h"

#define TESTHOST_OPENCL_FUNCTIONS(F)                                                                                   \
    F(clGetPlatformIDs)                                                                                                \
    F(clGetDeviceIDs)                                                                                                  \
    F(clCreateContext)                                                                                                 \
    F(clReleaseContext)                                                                                                \
    F(clCreateCommandQueue)                                                                                            \
    F(clReleaseCommandQueue)                                                                                           \
    F(clFinish)                                                                                                        \
    F(clCreateBuffer)                                                                                                  \
    F(clReleaseMemObject)                                                                                              \
    F(clEnqueueReadBuffer)

namespace testhost {

// The OpenCL entry points the host calls. The host does not link the ICD
// loader: ofx-render must start on a render node without one and only needs
// it for an OpenCL render.
struct OpenCLEntryPoints {
    TESTHOST_OPENCL_FUNCTIONS(VEXA_FUNCTION_TABLE_MEMBER)
};

// The loaded entry points, opened on the first call. Throws
// std::runtime_error saying what is missing when the loader or one of them
// is.
const OpenCLEntryPoints &openCL();

} // namespace testhost
