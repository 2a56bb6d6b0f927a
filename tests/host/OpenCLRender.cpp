/*
 * Moves the Source and Output clip images onto an OpenCL device for a render. Each Binding copies
 * an image into a device buffer and points the image's data property at the cl_mem; it restores
 * the host pointer when it is destroyed. renderOnOpenCL creates the bindings and asks the plug-in
 * to render on the given queue. It then waits for the queue and copies the output buffer back into
 * host memory before the bindings go.
 */
#include "tests/host/OpenCLRender.h"

#include "ofx/OfxImage.h"
#include "tests/host/OpenCLEntryPoints.h"

#include <stdexcept>
#include <string>

namespace testhost {

// A host image's pixels in a buffer of the device, handed to the plug-in in
// place of the host memory while the binding lives.
class OpenCLClipImages::Binding {
public:
    Binding(HostImage &image, OpenCLDevice &device) : image_(image)
    {
        cl_int status = CL_SUCCESS;
        // CL_MEM_COPY_HOST_PTR copies the pixels when the buffer is created. The plug-in therefore
        // sees the image as it was at binding time, and later host writes do not reach the device.
        buffer_ = openCL().clCreateBuffer(device.context(), CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR,
                                          image.storage().size(), image.storage().data(), &status);
        checkOpenCL(status, "clCreateBuffer");
        // The host pointer is saved so the destructor can put it back. From the next line on, the
        // image's property points at the device buffer.
        hostData_ = image.props().pointer(kOfxImagePropData);
        image.props().set(kOfxImagePropData, 0, static_cast<void *>(buffer_));
    }
    ~Binding()
    {
        // The host pointer is restored before the buffer is released, so the property never points
        // at a released buffer.
        image_.props().set(kOfxImagePropData, 0, hostData_);
        openCL().clReleaseMemObject(buffer_);
    }
    Binding(const Binding &) = delete;
    Binding &operator=(const Binding &) = delete;

    void readBack(cl_command_queue queue)
    {
        // CL_TRUE makes the read blocking, so the image storage holds the device's results when
        // this returns.
        checkOpenCL(openCL().clEnqueueReadBuffer(queue, buffer_, CL_TRUE, 0, image_.storage().size(),
                                                 image_.storage().data(), 0, nullptr, nullptr),
                    "clEnqueueReadBuffer");
    }

private:
    HostImage &image_;
    cl_mem buffer_ = nullptr;
    void *hostData_ = nullptr;
};

namespace {
HostImage &clipImage(HostEffect &instance, const char *clip)
{
    HostImage *image = instance.findClip(clip)->image;
    // A clip without an image throws, naming the clip.
    if (!image)
        throw std::invalid_argument(std::string("an OpenCL render needs an image in ") + clip);
    return *image;
}
} // namespace

// Members are built in declaration order, Source first. If binding Output throws, Source's binding
// is destroyed and its host pointer is restored.
OpenCLClipImages::OpenCLClipImages(HostEffect &instance, OpenCLDevice &device)
    : source_(std::make_unique<Binding>(clipImage(instance, "Source"), device)),
      output_(std::make_unique<Binding>(clipImage(instance, "Output"), device))
{
}

OpenCLClipImages::~OpenCLClipImages() = default;

OfxStatus OpenCLClipImages::render(HostedPlugin &plugin, HostEffect &instance, RenderRequest request,
                                   cl_command_queue queue)
{
    // request is taken by value, so setting the OpenCL fields leaves the caller's request
    // unchanged.
    request.openCL = true;
    request.openCLQueue = queue;
    const OfxStatus status = plugin.render(instance, request);
    // The queue is waited on even when the render failed, so no queued work is left to run once
    // the buffers are released.
    checkOpenCL(openCL().clFinish(queue), "clFinish");
    return status;
}

void OpenCLClipImages::readBackOutput(cl_command_queue queue)
{
    output_->readBack(queue);
}

OfxStatus renderOnOpenCL(HostedPlugin &plugin, HostEffect &instance, RenderRequest request, OpenCLDevice &device,
                         cl_command_queue queue)
{
    OpenCLClipImages images(instance, device);
    const OfxStatus status = images.render(plugin, instance, request, queue);
    // The read back happens whatever status the render gave. The bindings are released only when
    // images leaves scope, after this line.
    images.readBackOutput(queue);
    return status;
}

} // namespace testhost
