#pragma once

#define CL_TARGET_OPENCL_VERSION 120
#include <CL/cl.h>

#include <vector>

namespace testhost {

// Throws std::runtime_error naming what failed when status is not CL_SUCCESS.
void checkOpenCL(cl_int status, const char *what);

// The OpenCL context and command queues a host renders with: the first
// device of the first platform (PoCL on the test machines).
class OpenCLDevice {
public:
    // Throws std::runtime_error when the machine has no OpenCL device.
    OpenCLDevice();
    ~OpenCLDevice();
    OpenCLDevice(const OpenCLDevice &) = delete;
    OpenCLDevice &operator=(const OpenCLDevice &) = delete;

    cl_device_id device() const { return device_; }
    cl_context context() const { return context_; }
    // The first queue; newQueue makes another on the same device.
    cl_command_queue queue() const { return queues_.front(); }
    cl_command_queue newQueue();

private:
    cl_device_id device_ = nullptr;
    cl_context context_ = nullptr;
    std::vector<cl_command_queue> queues_;
};

} // namespace testhost
