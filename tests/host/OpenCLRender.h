#pragma once

#include "tests/host/HostedPlugin.h"
#include "tests/host/OpenCLDevice.h"

#include <memory>

namespace testhost {

// The Source and Output clips' images handed to the plug-in as cl_mem
// buffers of the device's context (row bytes unchanged) for as long as this
// lives, the way a GPU host keeps its frames on the device.
class OpenCLClipImages {
public:
    OpenCLClipImages(HostEffect &instance, OpenCLDevice &device);
    ~OpenCLClipImages();
    OpenCLClipImages(const OpenCLClipImages &) = delete;
    OpenCLClipImages &operator=(const OpenCLClipImages &) = delete;

    // Asks for a render on queue and waits until the queue has finished.
    OfxStatus render(HostedPlugin &plugin, HostEffect &instance, RenderRequest request, cl_command_queue queue);
    // Copies the output buffer back into the Output image.
    void readBackOutput(cl_command_queue queue);

private:
    class Binding;
    std::unique_ptr<Binding> source_;
    std::unique_ptr<Binding> output_;
};

// One render on OpenCL with the images uploaded before and the output read
// back after.
OfxStatus renderOnOpenCL(HostedPlugin &plugin, HostEffect &instance, RenderRequest request, OpenCLDevice &device,
                         cl_command_queue queue);

} // namespace testhost
