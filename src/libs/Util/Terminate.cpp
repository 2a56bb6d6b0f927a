/*
 * Holds one optional handler, unguarded, which terminate runs before ending the process through
 * std::terminate.
 */
#include "Util/Assert.h"

#include <exception>

namespace vexa {
namespace {
TerminateHandler g_terminate_handler = nullptr;
}

void set_terminate(TerminateHandler handler)
{
    g_terminate_handler = handler;
}

void terminate()
{
    if (g_terminate_handler)
        g_terminate_handler();
    std::terminate();
}

} // namespace vexa
