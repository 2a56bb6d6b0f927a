#include "ExrAttributeCheck.h"

#include <openexr.h>

#include <stdexcept>

namespace {

// The first reason the core library gives on this thread's check: its
// callback has no other way back to the caller, whose file it may not name.
thread_local std::string *t_firstReason = nullptr;

void keepFirstReason(exr_const_context_t, exr_result_t, const char *message)
{
    if (t_firstReason && t_firstReason->empty())
        *t_firstReason = message;
}

} // namespace

void checkAttributeSizes(const std::string &path)
{
    std::string reason;
    t_firstReason = &reason;
    exr_context_initializer_t init = EXR_DEFAULT_CONTEXT_INITIALIZER;
    init.error_handler_fn = keepFirstReason;
    exr_context_t context = nullptr;
    const exr_result_t result = exr_start_read(&context, path.c_str(), &init);
    exr_finish(&context);
    t_firstReason = nullptr;
    if (result == EXR_ERR_SUCCESS && !reason.empty())
        throw std::runtime_error("its header: " + reason);
}
