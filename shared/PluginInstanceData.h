#pragma once

#include "shared/LUT.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

// An instance's LUT selections as text, so that a saved project finds its
// LUTs again by name even when the look library, and with it every choice's
// row order, has changed since. The text is
//   "saved_with_version:<plug-in name>\n" then "<table>:<row key>\n" per
// selected table in byte order, or empty when nothing is selected. Lines the
// reader could not place follow, as they were read.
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
    // Selects the rows the text names. A line it cannot place (its look or
    // table is not in this machine's catalogue, or no choice stands for its
    // table) is kept for its table and written back, so that a project moving
    // between machines never loses a look's name; a tracked choice with a
    // placeholder is put on it meanwhile, so it shows no other look.
    void deserializeFromString(const std::string &text);

    // The kept lines by table, as read, without their line feed. A copy: a
    // render reads them while the host's main thread may settle one.
    std::map<std::string, std::string> keptLines() const;
    // The user picked an option for the table: its saved line is settled.
    void dropKeptLine(const std::string &table);

    std::map<std::string, DropdownOption> dropdownOptions;

protected:
    // Not virtual: the object is never deleted through this base.
    ~PluginInstanceData() = default;

private:
    mutable std::mutex keptLinesMutex_;
    std::map<std::string, std::string> keptLines_;
};

// Splits a line at its first ":"; false, with key and value untouched, when
// it has none.
bool getKeyValue(std::string line, std::string &key, std::string &value);
