#include "ExrAttributeCheck.h"

#include <openexr.h>

#include <stdexcept>

namespace {

// What the core library reports on this thread's check: its callback has no
// other way back to the caller, whose file it may not name.
struct Reports {
    std::string first;
    // The first attribute whose size does not fit, in the file or its type.
    std::string firstSize;
};
thread_local Reports *t_reports = nullptr;

void keepReport(exr_const_context_t, exr_result_t code, const char *message)
{
    if (!t_reports)
        return;
    if (t_reports->first.empty())
        t_reports->first = message;
    if (code == EXR_ERR_ATTR_SIZE_MISMATCH && t_reports->firstSize.empty())
        t_reports->firstSize = message;
}

} // namespace

void checkAttributeSizes(const std::string &path)
{
    Reports reports;
    t_reports = &reports;
    exr_context_initializer_t init = EXR_DEFAULT_CONTEXT_INITIALIZER;
    init.error_handler_fn = keepReport;
    exr_context_t context = nullptr;
    const exr_result_t result = exr_start_read(&context, path.c_str(), &init);
    exr_finish(&context);
    t_reports = nullptr;
    if (result == EXR_ERR_SUCCESS && !reports.first.empty())
        throw std::runtime_error("its header: " + reports.first);
    // The core library drops such an attribute and reads on, and may then
    // give up on the header for another reason; the reader of whole files
    // still makes the attribute before it refuses the header too.
    if (result != EXR_ERR_SUCCESS && !reports.firstSize.empty())
        throw std::runtime_error("its header: " + reports.firstSize);
}
