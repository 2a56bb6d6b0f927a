#include "tests/host/OpenCLDevice.h"

#include <stdexcept>
#include <string>

namespace testhost {

void checkOpenCL(cl_int status, const char *what)
{
    if (status != CL_SUCCESS)
        throw std::runtime_error(std::string(what) + " failed with OpenCL error " + std::to_string(status));
}

OpenCLDevice::OpenCLDevice()
{
    cl_platform_id platform = nullptr;
    checkOpenCL(clGetPlatformIDs(1, &platform, nullptr), "clGetPlatformIDs");
    checkOpenCL(clGetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, 1, &device_, nullptr), "clGetDeviceIDs");
    cl_int status = CL_SUCCESS;
    context_ = clCreateContext(nullptr, 1, &device_, nullptr, nullptr, &status);
    checkOpenCL(status, "clCreateContext");
    newQueue();
}

OpenCLDevice::~OpenCLDevice()
{
    for (cl_command_queue queue : queues_) {
        clFinish(queue);
        clReleaseCommandQueue(queue);
    }
    clReleaseContext(context_);
}

cl_command_queue OpenCLDevice::newQueue()
{
    cl_int status = CL_SUCCESS;
    cl_command_queue queue = clCreateCommandQueue(context_, device_, 0, &status);
    checkOpenCL(status, "clCreateCommandQueue");
    queues_.push_back(queue);
    return queue;
}

} // namespace testhost
