/*
 * Loads the OpenCL ICD loader on first use and resolves every listed entry point into one table.
 * The host needs the library only when an OpenCL render runs.
 */
#include "tests/host/OpenCLEntryPoints.h"

#include <stdexcept>
#include <string>

namespace testhost {

namespace {

bool resolveAll(vexa::OnDemandLibrary &library, OpenCLEntryPoints &table)
{
    return TESTHOST_OPENCL_FUNCTIONS(VEXA_FUNCTION_TABLE_RESOLVE) true;
}

} // namespace

const OpenCLEntryPoints &openCL()
{
    // A function-local static, so the load is attempted once. A failed load is kept, and every
    // later call throws again with the same reason.
    static const auto loaded = vexa::loadFunctionTable<OpenCLEntryPoints>("libOpenCL.so.1", resolveAll);
    if (!loaded.complete)
        throw std::runtime_error("an OpenCL render needs the OpenCL ICD loader (libOpenCL.so.1, Debian package "
                                 "ocl-icd-libopencl1): " + std::string(loaded.why.data()));
    return loaded.functions;
}

} // namespace testhost
