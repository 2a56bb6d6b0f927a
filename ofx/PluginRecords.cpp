#include "ofx/PluginFactory.h"
#include "ofx/Suites.h"

namespace OFX {
namespace Private {

namespace {
std::vector<OfxPlugin> buildRecords()
{
    PluginFactoryArray factories;
    Plugin::getPluginIDs(factories);
    std::vector<OfxPlugin> records;
    records.reserve(factories.size());
    for (PluginFactory *factory : factories) {
        records.push_back(OfxPlugin{kOfxImageEffectPluginApi, kOfxImageEffectPluginApiVersion,
                                    factory->getID().c_str(), factory->getMajorVersion(),
                                    factory->getMinorVersion(), &setHost, factory->getMainEntry()});
    }
    return records;
}
} // namespace

const std::vector<OfxPlugin> &pluginRecords()
{
    static const std::vector<OfxPlugin> records = buildRecords();
    return records;
}

} // namespace Private
} // namespace OFX
