#include "shared/LUTCatalogue.h"

std::map<std::string, std::map<std::string, LutMatch>, ci_less> g_lutMatches;
std::vector<std::pair<std::string, std::string>> g_notFoundX01s;
std::map<std::string, LUTRows> g_lutCategories;
std::map<std::string, PaletteAOptions> g_paletteAOptionsArray;
