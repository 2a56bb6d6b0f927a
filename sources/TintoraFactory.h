#pragma once

#include "ofx/PluginFactory.h"

namespace TintoraBeta2 {

inline constexpr const char *kPluginIdentifier = "com.nordhue.shadeforge_mx";
inline constexpr unsigned kPluginVersionMajor = 3;
inline constexpr unsigned kPluginVersionMinor = 1;
inline constexpr const char *kPluginVersionText = "3.1.0";
inline constexpr const char *kPluginLabel = "Shadeforge RW 3.1.0";

// The one effect this bundle offers.
class TintoraFactory_MX : public OFX::PluginFactoryHelper<TintoraFactory_MX> {
public:
    TintoraFactory_MX() : PluginFactoryHelper(kPluginIdentifier, kPluginVersionMajor, kPluginVersionMinor) {}

    void load() override;
    // Frees what load and the renders made, so the next load starts as the
    // first did and a host that then closes the binary keeps nothing of it.
    void unload() override;
    void describe(OFX::ImageEffectDescriptor &desc) override;
    // Both contexts get the same clips and parameters.
    void describeInContext(OFX::ImageEffectDescriptor &desc, OFX::ContextEnum context) override;
    OFX::ImageEffect *createInstance(OfxImageEffectHandle handle, OFX::ContextEnum context) override;
};

} // namespace TintoraBeta2
