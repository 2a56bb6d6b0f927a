#pragma once

#include "shared/LUT.h"
#include "shared/NameMatching.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The catalogue behind the LUT choices. The match (CatalogueMatch.h) fills
// these maps during the factory's load action, and fills them again at a
// later load while no run has read a look; the unload action empties them.
// The host runs neither action while an instance exists, so instances and
// their renders read the maps without a lock. They are never destroyed: a
// render may still read them while the host process exits.

// What the library says about one expected or found look; an empty category
// marks a record that no look has filled yet.
struct LutMatch {
    std::filesystem::path file;
    std::string category;
    std::string uid;
    std::string name;
};

// A palette of the "Negative" choice and the catalogue table of its stocks.
struct PaletteAOptions {
    int32_t indexOffset = 0; // placeholder options in front of the stock rows
    std::string tableName;
    const LUT *table = nullptr; // the palette's built-in rows; null when it has none
};

// Catalogue rows of one table, keyed by look name in byte order; an option's
// position in a choice is its placeholder count plus the key's position.
using LUTRows = std::map<std::string, LUT>;

// Normalised look name -> table name -> record.
extern std::map<std::string, std::map<std::string, LutMatch>, ci_less> &g_lutMatches;

// (category, look name) of library looks that fit no table.
extern std::vector<std::pair<std::string, std::string>> &g_notFoundX01s;

// Table name -> rows.
extern std::map<std::string, LUTRows> &g_lutCategories;

// Palette name -> palette.
extern std::map<std::string, PaletteAOptions> &g_paletteAOptionsArray;
