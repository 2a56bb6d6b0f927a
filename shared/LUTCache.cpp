#include "shared/LUTCache.h"

#include "shared/BundleResources.h"
#include "shared/NameMatching.h"
#include "Util/NeverDestroyed.h"

#include <tinyxml2.h>

#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <new>

namespace {

struct LUTCache {
    // Held for a whole lookup, loading included: concurrent first calls for
    // one path load it once.
    std::mutex mutex;
    std::map<std::filesystem::path, std::unique_ptr<const LUTLoader>> loaders;
};

// Render threads of a host may still read a table while the process exits.
LUTCache &cache()
{
    static vexa::NeverDestroyed<LUTCache> instance;
    return instance.get();
}

bool isLookDocument(const std::filesystem::path &path)
{
    return iequals(path.extension().string(), ".x01");
}

std::unique_ptr<const LUTLoader> load(FileArchive &archive, const std::filesystem::path &path)
{
    auto loader = std::make_unique<LUTLoader>();
    const bool loaded = isLookDocument(path) ? loader->loadX01(path) : loader->load(&archive, path.string());
    return loaded ? std::move(loader) : nullptr;
}

} // namespace

const LUTLoader *getCachedLUT(std::filesystem::path path)
{
    LUTCache &lutCache = cache();
    std::lock_guard lock(lutCache.mutex);
    FileArchive &archive = openedBundleArchive();
    if (const auto found = lutCache.loaders.find(path); found != lutCache.loaders.end())
        return found->second.get();

    std::unique_ptr<const LUTLoader> loader;
    try {
        loader = load(archive, path);
    } catch (const std::bad_alloc &e) {
        // The host may free memory and render again.
        failWithStatus(kOfxStatErrMemory, "Unable to load LUT " + path.string() + ": " + e.what());
    } catch (const std::exception &e) {
        failWithFatalStatus("Unable to load LUT " + path.string() + ": " + e.what());
    } catch (tinyxml2::XMLError code) {
        // The look-document reader raises the codes of a LUT element that does not parse.
        failWithFatalStatus("Unable to load LUT " + path.string() + ": " +
                            tinyxml2::XMLDocument::ErrorIDToName(code));
    }
    if (!loader)
        failWithFatalStatus("Unable to load LUT " + path.string());
    return lutCache.loaders.emplace(std::move(path), std::move(loader)).first->second.get();
}

void releaseCachedLUTs()
{
    LUTCache &lutCache = cache();
    std::lock_guard lock(lutCache.mutex);
    lutCache.loaders.clear();
}
