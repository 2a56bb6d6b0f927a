#include "sources/OpenCLLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace {

struct Loaded
{
    OpenCLLibrary functions{};
    bool complete = false;
    std::string why;
};

template <typename Function> bool resolve(void *library, const char *name, Function &function, std::string &why)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function)
        why = std::string("the OpenCL library has no ") + name;
    return function != nullptr;
}

Loaded load()
{
    Loaded loaded;
    // Kept open for the life of the process: the kernels built from it are.
    void *library = dlopen("libOpenCL.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char *error = dlerror();
        loaded.why = error ? error : "libOpenCL.so.1 cannot be opened";
        return loaded;
    }
    OpenCLLibrary &f = loaded.functions;
    loaded.complete = resolve(library, "clGetCommandQueueInfo", f.clGetCommandQueueInfo, loaded.why) &&
                      resolve(library, "clCreateProgramWithSource", f.clCreateProgramWithSource, loaded.why) &&
                      resolve(library, "clBuildProgram", f.clBuildProgram, loaded.why) &&
                      resolve(library, "clGetProgramBuildInfo", f.clGetProgramBuildInfo, loaded.why) &&
                      resolve(library, "clCreateKernel", f.clCreateKernel, loaded.why) &&
                      resolve(library, "clReleaseProgram", f.clReleaseProgram, loaded.why) &&
                      resolve(library, "clGetKernelInfo", f.clGetKernelInfo, loaded.why) &&
                      resolve(library, "clReleaseKernel", f.clReleaseKernel, loaded.why) &&
                      resolve(library, "clGetKernelWorkGroupInfo", f.clGetKernelWorkGroupInfo, loaded.why) &&
                      resolve(library, "clCreateBuffer", f.clCreateBuffer, loaded.why) &&
                      resolve(library, "clSetKernelArg", f.clSetKernelArg, loaded.why) &&
                      resolve(library, "clEnqueueNDRangeKernel", f.clEnqueueNDRangeKernel, loaded.why) &&
                      resolve(library, "clReleaseMemObject", f.clReleaseMemObject, loaded.why);
    return loaded;
}

} // namespace

const OpenCLLibrary *openCLLibrary(std::string *why)
{
    static const Loaded loaded = load();
    if (!loaded.complete && why)
        *why = loaded.why;
    return loaded.complete ? &loaded.functions : nullptr;
}
