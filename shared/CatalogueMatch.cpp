#include "shared/CatalogueMatch.h"

#include "Util/NeverDestroyed.h"
#include "shared/LUTCatalogue.h"
#include "shared/LUTNameTables.h"
#include "shared/Logger.h"
#include "shared/LookLibraryPass.h"
#include "shared/NameMatching.h"
#include "shared/X02Path.h"

#include <filesystem>
#include <span>
#include <string_view>

std::mutex g_lutMatchMutex;
bool g_matched = false;

namespace {

struct Palette {
    std::string_view name;
    std::string_view tableName;
    const LUT *table;
};

// The categories of the "Negative" choice; their names are its option labels.
const Palette kPalettes[] = {
    {"Belarin", "g_belarinNames", nullptr},
    {"Negative Stock", "g_negativeLutNames", _g_negativeLutNames},
    {"Negative Stock GEN 2", "g_negativeGEN2LutNames", _g_negativeGEN2LutNames},
    {"Major", "g_majorLutNames", _g_majorLutNames},
    {"Minor", "g_minorLutNames", _g_minorLutNames},
    {"Photo Stock", "g_photoStockLutNames", _g_photoStockLutNames},
};

// Every palette's stock choice starts with one "Select ..." option.
constexpr int32_t kPaletteStockPlaceholders = 1;

// One unfilled record per expected name and table; placeholders are not
// expected. A record left over from an earlier run is emptied again.
void expectBuiltInNames()
{
    for (const LutTableDesc &desc : g_allLUTs) {
        for (const LUT &row : std::span(desc.table, static_cast<size_t>(desc.count))) {
            std::string name = normalize(row.name);
            if (name.find("Select") != std::string::npos)
                continue;
            g_lutMatches[std::move(name)][desc.name] = LutMatch{};
        }
    }
}

// Filled records become catalogue rows keyed by the look's name as written
// in its document.
void buildCatalogueFromMatches()
{
    for (const auto &[normalizedName, tables] : g_lutMatches) {
        for (const auto &[tableName, match] : tables) {
            std::string rowName = normalize(match.name);
            if (rowName.empty() || match.file.empty())
                continue;
            g_lutCategories[tableName][match.name] = LUT{std::move(rowName), match.file, match.uid};
        }
    }
}

void setPalettes()
{
    LUTRows options;
    std::map<std::string, PaletteAOptions> palettes;
    for (const Palette &palette : kPalettes) {
        const std::string name(palette.name);
        options[name] = LUT{normalize(name), {}, {}};
        palettes[name] = PaletteAOptions{kPaletteStockPlaceholders, std::string(palette.tableName), palette.table};
    }
    g_lutCategories["g_negativeOptions"] = std::move(options);
    g_paletteAOptionsArray = std::move(palettes);
}

// Empty when there is no library folder: the choices then list only their
// placeholders, and the effect still loads. The lookup logs its own empty
// answers.
std::string lookLibraryFolder()
{
    try {
        return getX02Path(X02PATH_LOOK_LIBRARY);
    } catch (const std::filesystem::filesystem_error &error) {
        SPDLOG_LOGGER_ERROR(glLog::GetLogger(), "Unable to find the look library folder: {}", error.what());
        return {};
    }
}

// Whether the library pass recorded any look, in a table or among the looks
// that fit none.
bool lookRecorded()
{
    if (!g_notFoundX01s.empty())
        return true;
    for (const auto &[normalizedName, tables] : g_lutMatches) {
        for (const auto &[tableName, match] : tables) {
            if (!match.category.empty())
                return true;
        }
    }
    return false;
}

template <typename LibraryFolder>
void matchOnce(LibraryFolder libraryFolder)
{
    std::lock_guard lock(g_lutMatchMutex);
    if (g_matched)
        return;
    expectBuiltInNames();
    const std::string root = libraryFolder();
    const bool libraryRead = !root.empty() && matchLibraryLooks(root);
    buildCatalogueFromMatches();
    setPalettes();
    // A library folder that is not there yet (a share not mounted, a tree
    // still being installed), or that the folder lookup has just created
    // empty, may hold looks by the next load action.
    g_matched = libraryRead && lookRecorded();
}

} // namespace

void matchLUTs()
{
    matchOnce(lookLibraryFolder);
}

void resetLUTMatch()
{
    std::lock_guard lock(g_lutMatchMutex);
    vexa::releaseContents(g_lutMatches);
    vexa::releaseContents(g_notFoundX01s);
    vexa::releaseContents(g_lutCategories);
    vexa::releaseContents(g_paletteAOptionsArray);
    g_matched = false;
}

namespace detail {

void matchLUTsIn(const std::string &libraryRoot)
{
    matchOnce([&libraryRoot] { return libraryRoot; });
}

} // namespace detail
