/*
 * Opens an OpenCL context on the first device of the first platform, through the dynamically
 * loaded entry points. It owns every command queue made on that context. checkOpenCL turns any
 * failing status into an exception that names the call.
 */
#include "tests/host/OpenCLDevice.h"

#include "tests/host/OpenCLEntryPoints.h"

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
    const OpenCLEntryPoints &cl = openCL();
    cl_platform_id platform = nullptr;
    checkOpenCL(cl.clGetPlatformIDs(1, &platform, nullptr), "clGetPlatformIDs");
    checkOpenCL(cl.clGetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, 1, &device_, nullptr), "clGetDeviceIDs");
    cl_int status = CL_SUCCESS;
    context_ = cl.clCreateContext(nullptr, 1, &device_, nullptr, nullptr, &status);
    checkOpenCL(status, "clCreateContext");
    newQueue();
}

// Each queue is finished before it is released, so no queued work still uses the context when the
// context is released.
OpenCLDevice::~OpenCLDevice()
{
    const OpenCLEntryPoints &cl = openCL();
    for (cl_command_queue queue : queues_) {
        cl.clFinish(queue);
        cl.clReleaseCommandQueue(queue);
    }
    cl.clReleaseContext(context_);
}

// The queue is kept in queues_ so that the destructor releases it. The constructor's call makes
// the first queue, which is what queue() returns.
cl_command_queue OpenCLDevice::newQueue()
{
    cl_int status = CL_SUCCESS;
    cl_command_queue queue = openCL().clCreateCommandQueue(context_, device_, 0, &status);
    checkOpenCL(status, "clCreateCommandQueue");
    queues_.push_back(queue);
    return queue;
}

} // namespace testhost
