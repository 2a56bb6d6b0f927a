#include "shared/PluginInstanceData.h"

#include "shared/CatalogueLookups.h"
#include "shared/LUTCatalogue.h"
#include "shared/LUTNameTables.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view kVersionKey = "saved_with_version";

// A key is a look's NAME from its document and may hold line breaks, which
// would end the line early and let the rest of the name read as a line of its
// own (another table's selection). The reader drops blanks before it
// compares names, so a blank in their place finds the same row.
std::string asOneLine(std::string key)
{
    std::ranges::replace_if(key, [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return key;
}

} // namespace

PluginInstanceData::PluginInstanceData()
    : dropdownOptions{
          {"g_idtProfileLUTs", {1, _g_idtProfileLUTs}},
          {"g_contrastLUTs", {1, _g_contrastLUTs}},
          {"g_negativeOptions", {1, _g_negativeOptions}},
          {"g_printLutNames", {1, _g_printLutNames}},
          {"g_outProfileLUTs", {1, _g_outProfileLUTs}},
          {"g_postProcessLUT", {0, _g_postProcessLUT}},
      }
{
    for (const auto &[palette, options] : g_paletteAOptionsArray)
        dropdownOptions.insert_or_assign(options.tableName, DropdownOption{options.indexOffset, options.table});
}

std::map<std::string, std::string> PluginInstanceData::keptLines() const
{
    const std::lock_guard lock(keptLinesMutex_);
    return keptLines_;
}

void PluginInstanceData::dropKeptLine(const std::string &table)
{
    const std::lock_guard lock(keptLinesMutex_);
    keptLines_.erase(table);
}

std::string PluginInstanceData::serializeToString()
{
    std::string body;
    for (const auto &[table, option] : dropdownOptions) {
        // Inserting access: a choice whose table the catalogue lacks shows only
        // its placeholders, and that table is kept as an empty one.
        const LUTRows &rows = g_lutCategories[table];
        if (rows.empty())
            continue;
        int defaultIndex = 0;
        // 64-bit, so that no index or offset a choice reports can overflow.
        const int64_t row = int64_t{getDropdownIndex(table, defaultIndex)} - option.indexOffset;
        if (row < 0 || row >= std::ssize(rows))
            continue;
        body += table + ":" + asOneLine(std::next(rows.begin(), row)->first) + "\n";
    }
    for (const auto &[table, line] : keptLines())
        body += line + "\n";
    if (body.empty())
        return {};
    return std::string(kVersionKey) + ":" + getPluginName() + "\n" + body;
}

void PluginInstanceData::deserializeFromString(const std::string &text)
{
    std::string_view rest = text;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);

        std::string table;
        std::string rowName;
        if (!getKeyValue(std::string(line), table, rowName) || table == kVersionKey)
            continue;
        const int32_t row = getLUTIndexByName(table, rowName);
        const auto option = dropdownOptions.find(table);
        if (row >= 0 && option != dropdownOptions.end()) {
            setDropdownIndex(table, row + option->second.indexOffset);
            dropKeptLine(table);
            continue;
        }
        {
            const std::lock_guard lock(keptLinesMutex_);
            keptLines_.insert_or_assign(table, std::string(line));
        }
        // The option the host restored may be another look on this machine.
        int defaultIndex = 0;
        if (option != dropdownOptions.end() && option->second.indexOffset > 0 &&
            getDropdownIndex(table, defaultIndex) >= option->second.indexOffset)
            setDropdownIndex(table, 0);
    }
}

bool getKeyValue(std::string line, std::string &key, std::string &value)
{
    const size_t colon = line.find(':');
    if (colon == std::string::npos)
        return false;
    key = line.substr(0, colon);
    value = line.substr(colon + 1);
    return true;
}
