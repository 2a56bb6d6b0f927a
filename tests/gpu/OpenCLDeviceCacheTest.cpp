#include "KernelSources.h"
#include "OpenCLKernelFixture.h"

#include "shared/FileArchive.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

namespace {

// PoCL shows two of its CPU devices on one platform with this setting. It
// takes it at the process's first OpenCL call, which this executable makes
// only inside its tests, after the environment is set up on the main thread
// before any other thread runs; the setting stays in this process.
class TwoPoclDevices : public testing::Environment {
public:
    void SetUp() override { setenv("POCL_DEVICES", "pthread pthread", 1); }
};

[[maybe_unused]] testing::Environment *const kTwoPoclDevices = testing::AddGlobalTestEnvironment(new TwoPoclDevices);

// One context over the platform's first two devices, with a queue on each.
class OpenCLDeviceCacheTest : public OpenCLKernelFixture {
protected:
    void SetUp() override
    {
        cl_platform_id platform = nullptr;
        ASSERT_EQ(clGetPlatformIDs(1, &platform, nullptr), CL_SUCCESS);
        cl_uint count = 0;
        ASSERT_EQ(clGetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, 0, nullptr, &count), CL_SUCCESS);
        if (count < 2)
            GTEST_SKIP() << "the OpenCL platform shows one device; this needs two in one context (PoCL shows two "
                            "with POCL_DEVICES=\"pthread pthread\")";
        ASSERT_EQ(clGetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, 2, devices.data(), nullptr), CL_SUCCESS);
        cl_int status = CL_SUCCESS;
        context = clCreateContext(nullptr, 2, devices.data(), nullptr, nullptr, &status);
        ASSERT_EQ(status, CL_SUCCESS);
        for (std::size_t i = 0; i < 2; ++i) {
            queues[i] = clCreateCommandQueue(context, devices[i], 0, &status);
            ASSERT_EQ(status, CL_SUCCESS);
        }
    }

    void TearDown() override
    {
        OpenCLKernelFixture::TearDown();
        for (cl_command_queue queue : queues)
            if (queue) {
                clFinish(queue);
                clReleaseCommandQueue(queue);
            }
        if (context)
            clReleaseContext(context);
    }

    // How the kernel's program was built for the device.
    static cl_build_status buildStatus(cl_kernel kernel, cl_device_id device)
    {
        cl_program program = nullptr;
        EXPECT_EQ(clGetKernelInfo(kernel, CL_KERNEL_PROGRAM, sizeof program, &program, nullptr), CL_SUCCESS);
        cl_build_status status = CL_BUILD_NONE;
        EXPECT_EQ(clGetProgramBuildInfo(program, device, CL_PROGRAM_BUILD_STATUS, sizeof status, &status, nullptr),
                  CL_SUCCESS);
        return status;
    }

    std::array<cl_device_id, 2> devices{};
    cl_context context = nullptr;
    std::array<cl_command_queue, 2> queues{};
};

// A host that releases a command queue may get its handle back for a queue
// of another device of the same context. The kernel cached for the handle
// was built for the first device, which the second cannot run: a kernel is
// built for the second device instead, and it grades on that device's queue.
TEST_F(OpenCLDeviceCacheTest, QueueHandleBackForAnotherDeviceGetsAKernelOfThatDevice)
{
    ASSERT_TRUE(FileArchive::getInstance()->openArchive(bundleArchive()));
    const cl_command_queue handle = queues[0];
    cl_kernel first = nullptr;
    ASSERT_TRUE(OpenCLKernel::forQueue(handle, context, devices[0], first));
    ASSERT_NE(first, nullptr);
    cl_kernel second = nullptr;
    ASSERT_TRUE(OpenCLKernel::forQueue(handle, context, devices[1], second));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(buildStatus(second, devices[1]), CL_BUILD_SUCCESS);
    expectLookMatchesCpu(queues[1], context, devices[1], second, everyTableLook());
}

} // namespace
