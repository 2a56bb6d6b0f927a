#include "ofx/PluginFactory.h"
#include "ofx/Suites.h"

#include <array>
#include <stdexcept>
#include <type_traits>

namespace OFX {
namespace Private {

namespace {

// Room for every effect one bundle offers; a bundle with more offers none
// (OfxGetNumberOfPlugins answers 0).
constexpr std::size_t kMaxRecords = 8;

struct Records {
    std::array<OfxPlugin, kMaxRecords> records{};
    std::size_t count = 0;
};
// Nothing of them is destroyed at exit or left on the heap.
static_assert(std::is_trivially_destructible_v<Records>);

Records buildRecords()
{
    PluginFactoryArray factories;
    Plugin::getPluginIDs(factories);
    if (factories.size() > kMaxRecords)
        throw std::length_error("the bundle offers more effects than it has records for");
    Records built;
    for (PluginFactory *factory : factories) {
        built.records[built.count++] = OfxPlugin{kOfxImageEffectPluginApi, kOfxImageEffectPluginApiVersion,
                                                 factory->getID(), factory->getMajorVersion(),
                                                 factory->getMinorVersion(), &setHost, factory->getMainEntry()};
    }
    return built;
}

} // namespace

std::span<const OfxPlugin> pluginRecords()
{
    static const Records records = buildRecords();
    return {records.records.data(), records.count};
}

} // namespace Private
} // namespace OFX
