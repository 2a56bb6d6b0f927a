#pragma once

#include "shared/LUT.h"

#include <cstdint>
#include <map>
#include <string>

struct PluginParams;

// Translations between choice positions, uids and names over the catalogue.
// A position counts the rows of one table in key order from 0; callers add or
// remove their choice's placeholder options. None of these creates a table
// or a row.

// The row at the position, its key written to key. A position out of range,
// negative included, takes the last row. A missing or empty table gives an
// empty row and leaves key unchanged.
LUT getLUTByIndex(std::string table, int32_t position, std::string &key);

// Position of the first row whose uid equals uid byte for byte; -1 when no
// row has it or the table is missing.
int32_t getLUTIndexByUID(const std::string &table, const std::string &uid);

// The first palette, in name order, whose stock table holds the uid; empty
// when none does.
std::string getNegativeCategoryByUID(const std::string &uid);

// Position of the first row whose name equals the normalised name, ASCII
// case aside; -1 when none does or the table is missing.
int32_t getLUTIndexByName(std::string table, std::string name);

// Resolves the choice positions of one snapshot (each already reduced by its
// placeholder count, so -1 means nothing chosen) into the snapshot's LUT
// names, paths and uids. A choice with nothing chosen leaves its fields as
// they are; the post-process choice has no placeholder and always resolves.
void lutIndex2lutInfo(int32_t inputProfile, int32_t outputProfile, int32_t negativeOption,
                      const std::map<std::string, int32_t> &paletteStockPositions, int32_t contrast,
                      int32_t print, int32_t postProcess, PluginParams &params);
