#include "sources/TintoraFactory.h"

#include "Util/NeverDestroyed.h"
#include "ofx/HostDescription.h"
#include "shared/CatalogueMatch.h"
#include "shared/FileArchive.h"
#include "shared/ImageContainer.h"
#include "shared/LUTCache.h"
#include "shared/LUTNameTables.h"
#include "shared/Logger.h"
#include "shared/PluginPath.h"
#include "sources/CudaBackend.h"
#include "sources/OpenCLBackend.h"
#include "sources/TintoraZR.h"

#include <ShadeforgeRevision.h>

namespace TintoraBeta2 {

namespace {
constexpr const char *kBuildRevision = SHADEFORGE_REVISION;
constexpr const char *kBuildDate = "2025-03-25";

void logBanner()
{
    const OFX::ImageEffectHostDescription &host = *OFX::getImageEffectHostDescription();
    auto &log = glLog::GetLogger();
    SPDLOG_LOGGER_INFO(log, "Logging started");
    SPDLOG_LOGGER_INFO(log, "API Version: {}.{}", host.APIVersionMajor, host.APIVersionMinor);
    SPDLOG_LOGGER_INFO(log, "Host: {}:{}", host.hostName, host.hostLabel);
    SPDLOG_LOGGER_INFO(log, "Version: {}.{}.{}", host.versionMajor, host.versionMinor, host.versionMicro);
    SPDLOG_LOGGER_INFO(log, "Version Label: {}", host.versionLabel);
    SPDLOG_LOGGER_INFO(log, "Build {}_{:.8}_{}", kPluginVersionText, kBuildRevision, kBuildDate);
}
} // namespace

void TintoraFactory_MX::load()
{
    restoreLUTNameTables();
    matchLUTs();
}

// The host unloads only when no instance exists and no render runs, so
// nothing can hold a table, an image or a catalogue row meanwhile. What the
// plug-in keeps is never destroyed (renders may run while the host exits),
// so this is where it lets go of all of it: a host may close the binary next.
void TintoraFactory_MX::unload()
{
    releaseCachedLUTs();
    ImageContainer::getInstance().release();
    FileArchive::getInstance()->closeArchive();
    resetLUTMatch();
    releaseLUTNameTables();
    OpenCLKernel::releaseAll();
    // Describe, which follows every load, reports it again.
    forgetPluginPath();
    // Last: the steps above may log.
    glLog::ReleaseLoggers();
}

OFX::ImageEffect *TintoraFactory_MX::createInstance(OfxImageEffectHandle handle, OFX::ContextEnum)
{
    return new TintoraZR(handle);
}

void TintoraFactory_MX::describe(OFX::ImageEffectDescriptor &desc)
{
    desc.setLabels(kPluginLabel, kPluginLabel, kPluginLabel);
    desc.setPluginGrouping("Reelwork");
    desc.setPluginDescription("Advanced look development and colour management");
    desc.addSupportedContext(OFX::eContextFilter);
    desc.addSupportedContext(OFX::eContextGeneral);
    desc.addSupportedBitDepth(OFX::eBitDepthFloat);
    desc.setSingleInstance(false);
    // The host serialises every render call; the GPU paths rely on it.
    desc.setRenderThreadSafety(OFX::eRenderUnsafe);
    desc.setHostFrameThreading(false);
    desc.setSupportsMultiResolution(false);
    desc.setSupportsTiles(false);
    desc.setTemporalClipAccess(true);
    desc.setRenderTwiceAlways(false);
    desc.setSupportsMultipleClipPARs(false);
    desc.setSupportsMultipleClipDepths(true);
    // CUDA only where this build carries it; OpenCL everywhere, as a host
    // that offers it has the OpenCL loader the render opens.
    desc.setSupportsOpenCLBuffersRender(true);
    desc.setSupportsCudaRender(cudaRenderBuilt());
    desc.setSupportsMetalRender(false);

    g_pluginPath = desc.getPropertySet().propGetString(kOfxPluginPropFilePath);

    logBanner();
}

} // namespace TintoraBeta2

namespace OFX {
namespace Plugin {

void getPluginIDs(PluginFactoryArray &ids)
{
    static vexa::NeverDestroyed<TintoraBeta2::TintoraFactory_MX> factory;
    ids.push_back(&factory.get());
}

} // namespace Plugin
} // namespace OFX
