#include "sources/OpenCLBackend.h"

#include "ofx/Exceptions.h"
#include "ofx/Log.h"
#include "shared/FileArchive.h"
#include "shared/Logger.h"
#include "shared/PluginPath.h"
#include "shared/lut_cuda.h"
#include "sources/gpu/KernelArguments.h"
#include "Util/NeverDestroyed.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace {

// The kernel built for a command queue, with the context and device it was
// built for; a null kernel records a failed build, which is not tried again
// while the queue's handle stands for the same context and device.
struct QueueKernel
{
    cl_context context;
    cl_device_id device;
    cl_kernel kernel;
};

// The kernel of every command queue a host rendered on, keyed by the queue's
// handle. A host that releases a queue may get the same handle back for a
// queue of another context, so an entry holds only while its context and
// device are the queue's. A cached kernel keeps its context alive, so no
// other context can meanwhile take that context's handle.
struct QueueCache
{
    std::mutex locker;
    std::map<cl_command_queue, QueueKernel> kernelMap;
};

// The kernels live until the unload action releases them; a host that never
// unloads keeps them referenced until the process ends.
QueueCache &queues()
{
    static vexa::NeverDestroyed<QueueCache> cache;
    return cache.get();
}

const OpenCLLibrary &library()
{
    // RunOpenCLKernel checks that the library loaded before anything else runs.
    return *openCLLibrary();
}

// The text of an archive entry, up to the zero byte the archive appends.
bool readSource(const char *entry, std::string &text)
{
    std::vector<std::uint8_t> bytes;
    if (!FileArchive::getInstance()->readFile(entry, bytes))
        return false;
    text.assign(bytes.begin(), std::find(bytes.begin(), bytes.end(), std::uint8_t{0}));
    return true;
}

void reportBuildLog(cl_program program, cl_device_id device)
{
    const OpenCLLibrary &cl = library();
    cl_build_status status = CL_BUILD_NONE;
    cl.clGetProgramBuildInfo(program, device, CL_PROGRAM_BUILD_STATUS, sizeof status, &status, nullptr);
    if (status == CL_BUILD_SUCCESS)
        return;
    std::size_t length = 0;
    cl.clGetProgramBuildInfo(program, device, CL_PROGRAM_BUILD_LOG, 0, nullptr, &length);
    std::vector<char> log(length + 1, '\0');
    cl.clGetProgramBuildInfo(program, device, CL_PROGRAM_BUILD_LOG, length, log.data(), nullptr);
    CheckError(status, log.data());
}

} // namespace

bool OpenCLKernel::forQueue(cl_command_queue queue, cl_context context, cl_device_id device, cl_kernel &kernel)
{
    QueueCache &cache = queues();
    // Two threads never build for the same queue at once.
    std::lock_guard lock(cache.locker);
    std::map<cl_command_queue, QueueKernel> &kernelMap = cache.kernelMap;
    const auto found = kernelMap.find(queue);
    if (found != kernelMap.end() && found->second.context == context && found->second.device == device) {
        kernel = found->second.kernel;
        return true;
    }
    FileArchive *archive = FileArchive::getInstance();
    if (!archive->isOpened() && !archive->openArchive(g_pluginPath + "/Contents/Resources/data.bin")) {
        CheckError(-5, "Unable to load archive");
        OFX::throwSuiteStatusException(kOfxStatErrFatal);
    }
    std::string header;
    std::string body;
    if (!readSource("OCL/lut_cuda.h", header)) {
        CheckError(1, "Failed to read OCL/lut_cuda.h");
        return false;
    }
    if (!readSource("OCL/tintora_cuda.cu", body)) {
        CheckError(1, "Failed to read OCL/tintora_cuda.cu");
        return false;
    }
    kernel = build(context, device, header, body, "");
    if (found != kernelMap.end()) {
        // The handle now names a queue of another context or device; the old
        // kernel, and through it its context, would otherwise live forever.
        SPDLOG_LOGGER_INFO(glLog::GetLogger(), "A command queue's handle came back for another context or device");
        release(found->second.kernel);
    }
    kernelMap[queue] = {context, device, kernel};
    return true;
}

namespace {

// Host types of the kernel's parameter kinds.
#define TN_HOST_TYPE_SOURCE cl_mem
#define TN_HOST_TYPE_DESTINATION cl_mem
#define TN_HOST_TYPE_TABLE cl_mem
#define TN_HOST_TYPE_IMAGE cl_mem
#define TN_HOST_TYPE_UINT cl_uint
#define TN_HOST_TYPE_INT cl_int
#define TN_HOST_TYPE_FLOAT cl_float
#define TN_HOST_TYPE_FLAG cl_int

cl_int setArguments(cl_kernel kernel, const KernelFrame<cl_mem, cl_mem> &frame, const KernelTables<cl_mem> &tables,
                    const RenderParams &params)
{
    const OpenCLLibrary &cl = library();
    cl_uint index = 0;
    cl_int status = CL_SUCCESS;
#define TN_SET_ARGUMENT(kind, name, value)                                                                   \
    {                                                                                                        \
        const TN_HOST_TYPE_##kind argument = (value);                                                        \
        status |= cl.clSetKernelArg(kernel, index++, sizeof argument, &argument);                            \
    }
    TN_KERNEL_PARAMETERS(TN_SET_ARGUMENT, TN_NO_SEPARATOR)
#undef TN_SET_ARGUMENT
    return status;
}

} // namespace

void CheckError(int code, const char *message)
{
    if (code == 0)
        return;
    OFX::Log::error(true, "%s [%d]", message, code);
    SPDLOG_LOGGER_ERROR(glLog::GetLogger(), "OpenCL Error: {} {}", code, message);
}

cl_int copyHostToDeviceOCL(cl_context context, cl_mem *buffer, const void *host, std::size_t bytes)
{
    cl_int status = CL_SUCCESS;
    *buffer = library().clCreateBuffer(context, CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR, bytes,
                                       const_cast<void *>(host), &status);
    CheckError(status, "clCreateBuffer failed with error");
    return status;
}

namespace OpenCLKernel {

cl_kernel build(cl_context context, cl_device_id device, const std::string &header, const std::string &body,
                const char *options)
{
    const OpenCLLibrary &cl = library();
    const char *sources[] = {header.c_str(), body.c_str()};
    const std::size_t lengths[] = {header.size(), body.size()};
    cl_int status = CL_SUCCESS;
    // Kept while a kernel built from it lives; release() lets go of both.
    cl_program program = cl.clCreateProgramWithSource(context, 2, sources, lengths, &status);
    CheckError(status, "Unable to create program");
    if (status != CL_SUCCESS)
        return nullptr;
    status = cl.clBuildProgram(program, 1, &device, options, nullptr, nullptr);
    CheckError(status, "Unable to build program");
    if (status == CL_BUILD_PROGRAM_FAILURE)
        reportBuildLog(program, device);
    cl_kernel kernel = cl.clCreateKernel(program, "applyEffectKernel", &status);
    CheckError(status, "Unable to create kernel");
    if (status != CL_SUCCESS) {
        // No kernel comes from it: the null kernel cached for the queue is
        // all that remains of this build.
        cl.clReleaseProgram(program);
        return nullptr;
    }
    SPDLOG_LOGGER_INFO(glLog::GetLogger(), "Built the OpenCL kernel for a command queue");
    return kernel;
}

void releaseAll()
{
    QueueCache &cache = queues();
    std::lock_guard lock(cache.locker);
    for (const auto &[queue, cached] : cache.kernelMap)
        release(cached.kernel);
    cache.kernelMap.clear();
}

void release(cl_kernel kernel)
{
    if (!kernel)
        return;
    const OpenCLLibrary &cl = library();
    cl_program program = nullptr;
    cl.clGetKernelInfo(kernel, CL_KERNEL_PROGRAM, sizeof program, &program, nullptr);
    cl.clReleaseKernel(kernel);
    if (program)
        cl.clReleaseProgram(program);
}

bool launch(cl_command_queue queue, cl_context context, cl_device_id device, cl_kernel kernel, int width,
            int height, const RenderParams &params, cl_mem src, std::uint32_t srcStride, cl_mem dst,
            std::uint32_t dstStride, int isHalf, int swapRB)
{
    const OpenCLLibrary &cl = library();
    KernelTables<cl_mem> tables{};
    std::vector<cl_mem> made;
    cl_int status = forEachKernelUpload<cl_mem>(params, [&](cl_mem KernelTables<cl_mem>::*slot, KernelUpload upload) {
        const cl_int made_status = copyHostToDeviceOCL(context, &(tables.*slot), upload.host, upload.bytes);
        if (made_status == CL_SUCCESS)
            made.push_back(tables.*slot);
        return made_status;
    });
    if (status == CL_SUCCESS) {
        const KernelFrame<cl_mem, cl_mem> frame{src, srcStride, width, height, isHalf, swapRB, 0, dst, dstStride};
        status = setArguments(kernel, frame, tables, params);
        CheckError(status, "Unable to set kernel arguments");
    }
    std::size_t local = 0;
    if (status == CL_SUCCESS) {
        status = cl.clGetKernelWorkGroupInfo(kernel, device, CL_KERNEL_WORK_GROUP_SIZE, sizeof local, &local,
                                             nullptr);
        CheckError(status, "Unable to get the kernel's work-group size");
        if (status == CL_SUCCESS && local == 0) {
            status = CL_INVALID_WORK_GROUP_SIZE;
            CheckError(status, "The device reports a work-group size of 0");
        }
    }
    if (status == CL_SUCCESS) {
        const std::size_t global[2] = {(std::size_t(width) + local - 1) / local * local, std::size_t(height)};
        const std::size_t localSize[2] = {local, 1};
        status = cl.clEnqueueNDRangeKernel(queue, kernel, 2, nullptr, global, localSize, 0, nullptr, nullptr);
        CheckError(status, "Unable to enqueue kernel");
    }
    // The launch keeps its buffers alive until it has finished.
    for (cl_mem buffer : made)
        cl.clReleaseMemObject(buffer);
    return status == CL_SUCCESS;
}

} // namespace OpenCLKernel

namespace {

// What the host's queue answers about itself. A queue that cannot answer is
// no queue to render on: nothing is built or cached for it.
template <typename Value>
void queueInfo(const OpenCLLibrary &cl, cl_command_queue queue, cl_command_queue_info what, Value &value,
               const char *failure)
{
    const cl_int status = cl.clGetCommandQueueInfo(queue, what, sizeof value, &value, nullptr);
    CheckError(status, failure);
    if (status != CL_SUCCESS)
        OFX::throwSuiteStatusException(kOfxStatErrUnsupported);
}

} // namespace

bool RunOpenCLKernel(void *queue, int width, int height, const RenderParams &params, const float *src,
                     std::uint32_t srcStride, float *dst, std::uint32_t dstStride, int isHalf, int swapRB)
{
    std::string why;
    const OpenCLLibrary *cl = openCLLibrary(&why);
    if (!cl) {
        CheckError(-1001, ("OpenCL is not available: " + why).c_str());
        return false;
    }
    const auto commandQueue = static_cast<cl_command_queue>(queue);
    cl_context context = nullptr;
    cl_device_id device = nullptr;
    cl_kernel kernel = nullptr;
    // Asked on every call: the queue's handle alone does not say which
    // context and device it belongs to now.
    queueInfo(*cl, commandQueue, CL_QUEUE_DEVICE, device, "Unable to get the device");
    queueInfo(*cl, commandQueue, CL_QUEUE_CONTEXT, context, "Unable to get the context");
    if (!OpenCLKernel::forQueue(commandQueue, context, device, kernel))
        return false;
    if (!kernel) {
        CheckError(-11, "Skipping OpenCL processing due to invalid kernel");
        OFX::throwSuiteStatusException(kOfxStatErrUnsupported);
    }
    // The host's image handles arrive in the pixel-data pointers.
    return OpenCLKernel::launch(commandQueue, context, device, kernel, width, height, params,
                                reinterpret_cast<cl_mem>(const_cast<float *>(src)), srcStride,
                                reinterpret_cast<cl_mem>(dst), dstStride, isHalf, swapRB);
}
