#pragma once

#include "shared/LUT.h"

#include <cstdint>
#include <map>
#include <string>

// An instance's LUT selections as text, so that a saved project finds its
// LUTs again by name even when the look library, and with it every choice's
// row order, has changed since. The text is
//   "saved_with_version:<plug-in name>\n" then "<table>:<row key>\n" per
// selected table in byte order, or empty when nothing is selected.
class PluginInstanceData {
public:
    struct DropdownOption {
        int32_t indexOffset = 0; // placeholder options in front of the catalogue rows
        const LUT *table = nullptr;
    };

    // Tracks the fixed LUT choices and every palette of g_paletteAOptionsArray,
    // so the catalogue match must have run first.
    PluginInstanceData();

    // The current option index of the choice bound to the table, -1 when none
    // is; its default index goes to defaultIndex.
    virtual int getDropdownIndex(const std::string &table, int &defaultIndex) = 0;
    virtual void setDropdownIndex(const std::string &table, int index) = 0;
    virtual std::string getPluginName() = 0;

    std::string serializeToString();
    // Selects the rows the text names; lines it cannot place are skipped.
    void deserializeFromString(const std::string &text);

    std::map<std::string, DropdownOption> dropdownOptions;

protected:
    // Not virtual: the object is never deleted through this base.
    ~PluginInstanceData() = default;
};

// Splits a line at its first ":"; false, with key and value untouched, when
// it has none.
bool getKeyValue(std::string line, std::string &key, std::string &value);
