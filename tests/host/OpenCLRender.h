#pragma once

#include "tests/host/HostedPlugin.h"
#include "tests/host/OpenCLDevice.h"

namespace testhost {

// Renders on OpenCL the way a GPU host does: the Source and Output clips'
// images are handed over as cl_mem buffers of the device's context (their
// row bytes unchanged), the render is asked for on queue, and once the
// queue has finished the output buffer is read back into the Output image.
OfxStatus renderOnOpenCL(HostedPlugin &plugin, HostEffect &instance, RenderRequest request, OpenCLDevice &device,
                         cl_command_queue queue);

} // namespace testhost
