/*
 * Opens the OpenCL loader on first use and returns its resolved entry points, or null with the
 * reason when loading fails.
 */
#include "sources/OpenCLLibrary.h"

namespace {

bool resolveAll(vexa::OnDemandLibrary &library, OpenCLLibrary &table)
{
    return TINTORA_OPENCL_BACKEND_FUNCTIONS(VEXA_FUNCTION_TABLE_RESOLVE) true;
}

} // namespace

const OpenCLLibrary *openCLLibrary(std::string *why)
{
    // As a function-local static, the load runs once, on the first call; every later call reuses
    // its result.
    static const auto loaded = vexa::loadFunctionTable<OpenCLLibrary>("libOpenCL.so.1", resolveAll);
    if (!loaded.complete && why)
        *why = loaded.why.data();
    return loaded.complete ? &loaded.functions : nullptr;
}
