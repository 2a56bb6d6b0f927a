/*
 * Maps choice positions, uids and names onto the ordered rows of the catalogue tables in
 * g_lutCategories. Lookups by uid or name scan a table with positionOf and give the row's ordinal.
 * Lookups by position walk the rows up to that ordinal. lutIndex2lutInfo chains these to fill one
 * PluginParams snapshot, resolving the negative choice in two steps: first the palette, then a row
 * of that palette's stock table.
 */
#include "shared/CatalogueLookups.h"

#include "shared/LUTCatalogue.h"
#include "shared/NameMatching.h"
#include "sources/PluginParams.h"

#include "Util/checked_int_cast"

#include <algorithm>
#include <iterator>

namespace {

const LUTRows *findRows(const std::string &table)
{
    const auto found = g_lutCategories.find(table);
    return found == g_lutCategories.end() ? nullptr : &found->second;
}

// Position of the first row that satisfies matches, or -1.
template <typename Predicate>
int32_t positionOf(const LUTRows &rows, Predicate matches)
{
    // The predicate sees only the row value, never its key.
    const auto found = std::ranges::find_if(rows, [&](const auto &entry) { return matches(entry.second); });
    if (found == rows.end())
        return -1;
    return vexa::checked_int_cast<int32_t>(static_cast<unsigned long>(std::distance(rows.begin(), found)));
}

// Writes the chosen row's key, file and uid into the snapshot's fields.
void resolveChoice(const std::string &table, int32_t position, std::string &key, std::string &path,
                   std::string &uid)
{
    // Going through getLUTByIndex means an out-of-range position takes the last row. A missing or
    // empty table yields an empty row, which clears path and uid but leaves key unchanged.
    const LUT row = getLUTByIndex(table, position, key);
    path = row.file.string();
    uid = row.uid;
}

void resolveNegative(int32_t negativeOption, const std::map<std::string, int32_t> &paletteStockPositions,
                     PluginParams &params)
{
    std::string palette;
    // The negative option picks a palette name, and that palette's own stock position then picks
    // the row. For example, option 1 yields the second option's key, which is looked up in
    // paletteStockPositions.
    getLUTByIndex("g_negativeOptions", negativeOption, palette);
    const auto stockPosition = paletteStockPositions.find(palette);
    // No stored position, or a position of -1 (nothing chosen in that palette's stock list),
    // leaves the negative fields untouched.
    if (stockPosition == paletteStockPositions.end() || stockPosition->second < 0)
        return;
    const auto options = g_paletteAOptionsArray.find(palette);
    // A palette with no options entry clears path and uid but keeps negativeName.
    if (options == g_paletteAOptionsArray.end()) {
        params.negativePath.clear();
        params.negativeUID.clear();
        return;
    }
    resolveChoice(options->second.tableName, stockPosition->second, params.negativeName, params.negativePath,
                  params.negativeUID);
}

} // namespace

LUT getLUTByIndex(std::string table, int32_t position, std::string &key)
{
    const LUTRows *rows = findRows(table);
    if (rows == nullptr || rows->empty())
        return {};
    // Clamping works like this: with 3 rows, last is 2, so positions -1 and 7 both give the third
    // row.
    const auto last = std::ssize(*rows) - 1;
    const auto index = (position < 0 || position > last) ? last : position;
    const auto &[rowKey, row] = *std::next(rows->begin(), index);
    key = rowKey;
    return row;
}

int32_t getLUTIndexByUID(const std::string &table, const std::string &uid)
{
    const LUTRows *rows = findRows(table);
    if (rows == nullptr)
        return -1;
    return positionOf(*rows, [&](const LUT &row) { return row.uid == uid; });
}

std::string getNegativeCategoryByUID(const std::string &uid)
{
    for (const auto &[palette, options] : g_paletteAOptionsArray) {
        // Palettes are visited in the map's order, so the first palette whose table holds the uid
        // wins.
        if (getLUTIndexByUID(options.tableName, uid) >= 0)
            return palette;
    }
    return {};
}

int32_t getLUTIndexByName(std::string table, std::string name)
{
    // Only the searched name is normalised; each row is compared through its stored name.
    name = normalize(std::move(name));
    const LUTRows *rows = findRows(table);
    if (rows == nullptr)
        return -1;
    return positionOf(*rows, [&](const LUT &row) { return iequals(row.name, name); });
}

void lutIndex2lutInfo(int32_t inputProfile, int32_t outputProfile, int32_t negativeOption,
                      const std::map<std::string, int32_t> &paletteStockPositions, int32_t contrast,
                      int32_t print, int32_t postProcess, PluginParams &params)
{
    // These are throwaway outputs for resolveChoice: the profile choices keep no uid and the
    // post-process choice keeps no name.
    std::string unusedKey;
    std::string unusedUID;
    if (inputProfile >= 0)
        resolveChoice("g_idtProfileLUTs", inputProfile, params.idtName, params.idtPath, unusedUID);
    if (outputProfile >= 0)
        resolveChoice("g_outProfileLUTs", outputProfile, params.outputName, params.outputPath, unusedUID);
    if (negativeOption >= 0)
        resolveNegative(negativeOption, paletteStockPositions, params);
    if (contrast >= 0)
        resolveChoice("g_contrastLUTs", contrast, params.contrastName, params.contrastPath, params.contrastUID);
    if (print >= 0)
        resolveChoice("g_printLutNames", print, params.printName, params.printPath, params.printUID);
    // This runs unconditionally, so a negative postProcess takes the last row of its table.
    resolveChoice("g_postProcessLUT", postProcess, unusedKey, params.postProcessPath, params.postProcessUID);
}
