#pragma once

#define CL_TARGET_OPENCL_VERSION 120
#include <CL/cl.h>

#include "Util/OnDemandLibrary.h"

#include <string>

#define TINTORA_OPENCL_BACKEND_FUNCTIONS(F)                                                                            \
    F(clGetCommandQueueInfo)                                                                                           \
    F(clCreateProgramWithSource)                                                                                       \
    F(clBuildProgram)                                                                                                  \
    F(clGetProgramBuildInfo)                                                                                           \
    F(clCreateKernel)                                                                                                  \
    F(clReleaseProgram)                                                                                                \
    F(clGetKernelInfo)                                                                                                 \
    F(clReleaseKernel)                                                                                                 \
    F(clGetKernelWorkGroupInfo)                                                                                        \
    F(clCreateBuffer)                                                                                                  \
    F(clSetKernelArg)                                                                                                  \
    F(clEnqueueNDRangeKernel)                                                                                          \
    F(clReleaseMemObject)

// The OpenCL entry points the back-end calls. The bundle does not link the
// ICD loader: a host that never asks for an OpenCL render must not need it,
// so it is opened the first time one does.
struct OpenCLLibrary
{
    TINTORA_OPENCL_BACKEND_FUNCTIONS(VEXA_FUNCTION_TABLE_MEMBER)
};

// The loaded entry points, or null when the ICD loader or one of them is
// missing; why is then in *why. Loaded once per process.
const OpenCLLibrary *openCLLibrary(std::string *why = nullptr);
