#pragma once

#include "ofx/PluginFactory.h"

namespace TintoraBeta2 {

inline constexpr const char *kPluginIdentifier = "com.nordhue.shadeforge_mx";
inline constexpr unsigned kPluginVersionMajor = 3;
inline constexpr unsigned kPluginVersionMinor = 1;

// The one effect this bundle offers.
class TintoraFactory_MX : public OFX::PluginFactoryHelper<TintoraFactory_MX> {
public:
    TintoraFactory_MX() : PluginFactoryHelper(kPluginIdentifier, kPluginVersionMajor, kPluginVersionMinor) {}

    void load() override;
    void describe(OFX::ImageEffectDescriptor &desc) override;
};

} // namespace TintoraBeta2
