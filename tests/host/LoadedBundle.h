#pragma once

#include "ofx/OfxCore.h"

#include <string>

namespace testhost {

// A plug-in bundle's binary opened with every symbol bound at once, as a
// strict host opens it. Like most hosts it keeps the binary loaded until the
// process ends, so libraries the plug-in pulled in stay intact; a host that
// closes it once done plays the hosts that load and unload plug-ins in one
// process.
class LoadedBundle {
public:
    enum class Closing { AtProcessEnd, WhenDestroyed };

    explicit LoadedBundle(const std::string &bundlePath, Closing closing = Closing::AtProcessEnd);
    ~LoadedBundle();
    LoadedBundle(const LoadedBundle &) = delete;
    LoadedBundle &operator=(const LoadedBundle &) = delete;

    const std::string &bundlePath() const { return bundlePath_; }
    int numberOfPlugins() const;
    OfxPlugin *plugin(int nth) const;
    // Calls OfxSetHost when the bundle exports it.
    OfxStatus setHost(const OfxHost *host) const;

    // The binary inside a bundle folder, named after the folder.
    static std::string binaryPath(const std::string &bundlePath);
    // Whether the bundle's binary is mapped into the process.
    static bool isMapped(const std::string &bundlePath);

private:
    void *symbol(const char *name) const;

    std::string bundlePath_;
    Closing closing_;
    void *library_;
};

} // namespace testhost
