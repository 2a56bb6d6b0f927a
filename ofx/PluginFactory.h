#pragma once

#include "ofx/Enums.h"
#include "ofx/ImageEffect.h"
#include "ofx/ImageEffectDescriptor.h"
#include "ofx/OfxCore.h"

#include <span>
#include <vector>

namespace OFX {

// One effect the bundle offers, as the action dispatch drives it.
class PluginFactory {
public:
    // The host's first action on the effect.
    virtual void load() {}
    // The host's last action, once no instance is left and no render runs:
    // frees what load and the instances made for the whole process.
    virtual void unload() {}
    virtual void describe(ImageEffectDescriptor &desc) = 0;
    // Defines the clips and parameters of one context the effect supports.
    virtual void describeInContext(ImageEffectDescriptor &desc, ContextEnum context) = 0;
    // A new instance on the host's handle; the action dispatch owns it.
    virtual ImageEffect *createInstance(OfxImageEffectHandle handle, ContextEnum context) = 0;
    // The identifier the host finds the effect by.
    virtual const char *getID() const = 0;
    virtual unsigned getMajorVersion() const = 0;
    virtual unsigned getMinorVersion() const = 0;
    virtual OfxPluginEntryPoint *getMainEntry() = 0;

protected:
    // Factories are static objects that are never destroyed: the host calls
    // their main entry, renders included, until its process has ended.
    ~PluginFactory() = default;
};

namespace Private {
// Runs one action on a factory inside the boundary that turns every
// exception into a status code.
OfxStatus mainEntry(const char *action, const void *handle, OfxPropertySetHandle inArgs,
                    OfxPropertySetHandle outArgs, PluginFactory &factory) noexcept;
} // namespace Private

// Supplies the host-facing main entry of one factory type. Each type has
// exactly one object, which registers itself on construction.
template <class FACTORY>
class FactoryMainEntryHelper {
protected:
    static OfxStatus mainEntry(const char *action, const void *handle, OfxPropertySetHandle inArgs,
                               OfxPropertySetHandle outArgs)
    {
        return Private::mainEntry(action, handle, inArgs, outArgs, *s_factory);
    }

    static inline PluginFactory *s_factory = nullptr;
};

// Keeps a factory's identifier and version. The identifier is a string
// literal: a factory holds no memory of its own, so the closed binary leaves
// none behind.
template <class FACTORY>
class PluginFactoryHelper : public PluginFactory, public FactoryMainEntryHelper<FACTORY> {
public:
    PluginFactoryHelper(const char *id, unsigned majorVersion, unsigned minorVersion)
        : id_(id), majorVersion_(majorVersion), minorVersion_(minorVersion)
    {
        FactoryMainEntryHelper<FACTORY>::s_factory = this;
    }

    const char *getID() const override { return id_; }
    unsigned getMajorVersion() const override { return majorVersion_; }
    unsigned getMinorVersion() const override { return minorVersion_; }
    OfxPluginEntryPoint *getMainEntry() override { return &FactoryMainEntryHelper<FACTORY>::mainEntry; }

protected:
    ~PluginFactoryHelper() = default;

private:
    const char *id_;
    unsigned majorVersion_;
    unsigned minorVersion_;
};

typedef std::vector<PluginFactory *> PluginFactoryArray;

namespace Plugin {
// Defined by the plug-in: appends its factories. Called once per process.
void getPluginIDs(PluginFactoryArray &ids);
} // namespace Plugin

namespace Private {
// The plug-in records handed to the host, built from the factories once.
// The host reads a record on every action it sends, renders during its own
// exit included: they stay in place, are never destroyed and hold no memory
// of their own.
std::span<const OfxPlugin> pluginRecords();
} // namespace Private

} // namespace OFX
