/*
 * Opens a shared library when constructed and looks up symbols in it. The reason for the latest
 * failure is kept in why_.
 */
#include "Util/OnDemandLibrary.h"

#include <dlfcn.h>

namespace vexa {

OnDemandLibrary::OnDemandLibrary(const char *file) : file_(file)
{
    // RTLD_NOW resolves all symbols now, so a library with unmet dependencies fails here.
    // RTLD_LOCAL keeps its symbols out of later lookups.
    handle_ = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char *error = dlerror();
        why_ = error ? error : file_ + " cannot be opened";
    }
}

void *OnDemandLibrary::symbol(const char *name)
{
    if (!handle_)
        return nullptr;
    void *found = dlsym(handle_, name);
    if (!found)
        why_ = file_ + " has no " + name;
    return found;
}

} // namespace vexa
