/*
 * Opens a bundle's Linux binary with dlopen and looks up the OpenFX entry points in it by name.
 * The library stays open for the object's whole life and is closed with the object only when
 * Closing::WhenDestroyed asks for it.
 */
#include "tests/host/LoadedBundle.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>

namespace testhost {

std::string LoadedBundle::binaryPath(const std::string &bundlePath)
{
    std::filesystem::path bundle(bundlePath);
    // A path ending in a slash has no filename, so its parent names the folder. For
    // /p/Blur.ofx.bundle/ the name becomes Blur.ofx, and the binary is
    // /p/Blur.ofx.bundle/Contents/Linux-x86-64/Blur.ofx.
    if (!bundle.has_filename())
        bundle = bundle.parent_path();
    std::string name = bundle.filename().string();
    const std::string suffix = ".bundle";
    // The suffix is dropped only from a longer name, so a folder named just .bundle keeps it.
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return (bundle / "Contents" / "Linux-x86-64" / name).string();
}

LoadedBundle::LoadedBundle(const std::string &bundlePath, Closing closing)
    : bundlePath_(bundlePath), closing_(closing),
      library_(dlopen(binaryPath(bundlePath).c_str(), RTLD_NOW | RTLD_LOCAL))
{
    if (!library_)
        throw std::runtime_error(std::string("cannot open bundle: ") + dlerror());
}

LoadedBundle::~LoadedBundle()
{
    if (closing_ == Closing::WhenDestroyed)
        dlclose(library_);
}

bool LoadedBundle::isMapped(const std::string &bundlePath)
{
    // RTLD_NOLOAD never maps the binary; when it finds the binary mapped, it raises the reference
    // count, which dlclose then gives back.
    void *library = dlopen(binaryPath(bundlePath).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (library)
        dlclose(library);
    return library != nullptr;
}

void *LoadedBundle::symbol(const char *name) const
{
    return dlsym(library_, name);
}

int LoadedBundle::numberOfPlugins() const
{
    auto count = reinterpret_cast<int (*)()>(symbol("OfxGetNumberOfPlugins"));
    if (!count)
        throw std::runtime_error("bundle lacks OfxGetNumberOfPlugins");
    return count();
}

OfxPlugin *LoadedBundle::plugin(int nth) const
{
    auto get = reinterpret_cast<OfxPlugin *(*)(int)>(symbol("OfxGetPlugin"));
    if (!get)
        throw std::runtime_error("bundle lacks OfxGetPlugin");
    return get(nth);
}

OfxStatus LoadedBundle::setHost(const OfxHost *host) const
{
    auto set = reinterpret_cast<OfxStatus (*)(const OfxHost *)>(symbol("OfxSetHost"));
    // A bundle without OfxSetHost answers kOfxStatReplyDefault.
    return set ? set(host) : kOfxStatReplyDefault;
}

} // namespace testhost
