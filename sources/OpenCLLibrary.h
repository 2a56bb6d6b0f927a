#pragma once

#define CL_TARGET_OPENCL_VERSION 120
#include <CL/cl.h>

#include <string>

// The OpenCL entry points the back-end calls. The bundle does not link the
// ICD loader: a host that never asks for an OpenCL render must not need it,
// so it is opened the first time one does.
struct OpenCLLibrary
{
    decltype(&::clGetCommandQueueInfo) clGetCommandQueueInfo;
    decltype(&::clCreateProgramWithSource) clCreateProgramWithSource;
    decltype(&::clBuildProgram) clBuildProgram;
    decltype(&::clGetProgramBuildInfo) clGetProgramBuildInfo;
    decltype(&::clCreateKernel) clCreateKernel;
    decltype(&::clReleaseProgram) clReleaseProgram;
    decltype(&::clGetKernelInfo) clGetKernelInfo;
    decltype(&::clReleaseKernel) clReleaseKernel;
    decltype(&::clGetKernelWorkGroupInfo) clGetKernelWorkGroupInfo;
    decltype(&::clCreateBuffer) clCreateBuffer;
    decltype(&::clSetKernelArg) clSetKernelArg;
    decltype(&::clEnqueueNDRangeKernel) clEnqueueNDRangeKernel;
    decltype(&::clReleaseMemObject) clReleaseMemObject;
};

// The loaded entry points, or null when the ICD loader or one of them is
// missing; why is then in *why. Loaded once per process.
const OpenCLLibrary *openCLLibrary(std::string *why = nullptr);
