#pragma once

#include "ofx/Clip.h"
#include "ofx/OfxCore.h"
#include "ofx/ParamSet.h"
#include "ofx/PropertySet.h"
#include "ofx/RenderArguments.h"

#include <map>
#include <memory>
#include <string>

namespace OFX {

// Why a parameter or clip changed.
enum InstanceChangeReason {
    eChangeUserEdit,   // the user edited it
    eChangePluginEdit, // the plug-in's own setter changed it
    eChangeTime,       // the time moved and an animated value followed
};

struct InstanceChangedArgs {
    InstanceChangeReason reason = eChangeUserEdit;
    double time = 0;
    OfxPointD renderScale{1, 1};
};

struct IsIdentityArguments {
    double time = 0;
};

// One instance of an effect in the host. The action dispatch creates it
// through its factory, finds it again from the host's handle and deletes it
// when the host destroys the instance.
class ImageEffect : public ParamSet {
public:
    explicit ImageEffect(OfxImageEffectHandle handle);
    virtual ~ImageEffect() = default;

    OfxImageEffectHandle getHandle() const { return handle_; }
    // Whether the host asks the current render to stop.
    bool abort() const;

    // Raises when the host has no clip of that name.
    Clip *fetchClip(const std::string &name);
    void setSupportsTiles(bool enabled);
    // A message of a type (kOfxMessageError...) that the host shows on this
    // instance until it is cleared; nothing where the host lacks version 2
    // of the message suite.
    void setPersistentMessage(const char *type, const std::string &text);
    void clearPersistentMessage();

    virtual void render(const RenderArguments &args) = 0;
    virtual void syncPrivateData() {}
    // True when the frame at args.time is identityClip at identityTime.
    virtual bool isIdentity(const IsIdentityArguments &args, Clip *&identityClip, double &identityTime);
    virtual void beginChanged(InstanceChangeReason) {}
    virtual void changedParam(const InstanceChangedArgs &, const std::string &) {}
    virtual void changedClip(const InstanceChangedArgs &, const std::string &) {}
    virtual void endChanged(InstanceChangeReason) {}

private:
    OfxImageEffectHandle handle_;
    PropertySet props_;
    std::map<std::string, std::unique_ptr<Clip>> clips_;
};

} // namespace OFX
