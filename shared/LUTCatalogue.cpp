/*
 * Defines the catalogue maps as references into never-destroyed storage, so each map is built in
 * place and is never torn down at process exit.
 */
#include "shared/LUTCatalogue.h"

#include "Util/NeverDestroyed.h"

namespace {
vexa::NeverDestroyed<std::map<std::string, std::map<std::string, LutMatch>, ci_less>> g_lutMatchesStorage;
vexa::NeverDestroyed<std::vector<std::pair<std::string, std::string>>> g_notFoundX01sStorage;
vexa::NeverDestroyed<std::map<std::string, LUTRows>> g_lutCategoriesStorage;
vexa::NeverDestroyed<std::map<std::string, PaletteAOptions>> g_paletteAOptionsArrayStorage;
} // namespace

// constinit binds each reference during constant initialisation, so code in other files' static
// initialisers already sees a usable map.
constinit std::map<std::string, std::map<std::string, LutMatch>, ci_less> &g_lutMatches = g_lutMatchesStorage.get();
constinit std::vector<std::pair<std::string, std::string>> &g_notFoundX01s = g_notFoundX01sStorage.get();
constinit std::map<std::string, LUTRows> &g_lutCategories = g_lutCategoriesStorage.get();
constinit std::map<std::string, PaletteAOptions> &g_paletteAOptionsArray = g_paletteAOptionsArrayStorage.get();
