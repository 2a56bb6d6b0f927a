#include "tests/host/OpenCLRender.h"

#include "ofx/OfxImage.h"

#include <stdexcept>
#include <string>

namespace testhost {

namespace {

void check(cl_int status, const char *what)
{
    if (status != CL_SUCCESS)
        throw std::runtime_error(std::string(what) + " failed with OpenCL error " + std::to_string(status));
}

// A host image's pixels in a buffer of the device, handed to the plug-in in
// place of the host memory while the binding lives.
class BufferBinding {
public:
    BufferBinding(HostImage &image, OpenCLDevice &device) : image_(image)
    {
        cl_int status = CL_SUCCESS;
        buffer_ = clCreateBuffer(device.context(), CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR, image.storage().size(),
                                 image.storage().data(), &status);
        check(status, "clCreateBuffer");
        hostData_ = image.props().pointer(kOfxImagePropData);
        image.props().set(kOfxImagePropData, 0, static_cast<void *>(buffer_));
    }
    ~BufferBinding()
    {
        image_.props().set(kOfxImagePropData, 0, hostData_);
        clReleaseMemObject(buffer_);
    }
    BufferBinding(const BufferBinding &) = delete;
    BufferBinding &operator=(const BufferBinding &) = delete;

    void readBack(cl_command_queue queue)
    {
        check(clEnqueueReadBuffer(queue, buffer_, CL_TRUE, 0, image_.storage().size(), image_.storage().data(), 0,
                                  nullptr, nullptr),
              "clEnqueueReadBuffer");
    }

private:
    HostImage &image_;
    cl_mem buffer_ = nullptr;
    void *hostData_ = nullptr;
};

} // namespace

OfxStatus renderOnOpenCL(HostedPlugin &plugin, HostEffect &instance, RenderRequest request, OpenCLDevice &device,
                         cl_command_queue queue)
{
    HostImage *source = instance.findClip("Source")->image;
    HostImage *output = instance.findClip("Output")->image;
    if (!source || !output)
        throw std::invalid_argument("an OpenCL render needs a source and an output image");
    BufferBinding sourceBuffer(*source, device);
    BufferBinding outputBuffer(*output, device);
    request.openCL = true;
    request.openCLQueue = queue;
    const OfxStatus status = plugin.render(instance, request);
    check(clFinish(queue), "clFinish");
    outputBuffer.readBack(queue);
    return status;
}

} // namespace testhost
