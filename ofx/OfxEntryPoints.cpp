// The only symbols the bundle exports.

#include "ofx/PluginFactory.h"
#include "ofx/Suites.h"

// C linkage and default visibility let the host find these names even when other symbols are
// hidden.
#define OFX_EXPORT extern "C" __attribute__((visibility("default")))

OFX_EXPORT int OfxGetNumberOfPlugins(void)
{
    try {
        return static_cast<int>(OFX::Private::pluginRecords().size());
    } catch (...) {
        // An exception reports zero plug-ins rather than crossing into the C caller.
        return 0;
    }
}

OFX_EXPORT OfxPlugin *OfxGetPlugin(int nth)
{
    try {
        const auto &records = OFX::Private::pluginRecords();
        if (nth < 0 || static_cast<size_t>(nth) >= records.size())
            return nullptr;
        // The records are held const; the cast only fits the C signature.
        return const_cast<OfxPlugin *>(&records[static_cast<size_t>(nth)]);
    } catch (...) {
        return nullptr;
    }
}

OFX_EXPORT OfxStatus OfxSetHost(const OfxHost *host)
{
    OFX::Private::setHost(const_cast<OfxHost *>(host));
    return kOfxStatOK;
}
