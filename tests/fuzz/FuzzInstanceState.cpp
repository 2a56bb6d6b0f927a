// The LUT selections a saved project hands back to an instance.

#include "shared/LUTCatalogue.h"
#include "shared/PluginInstanceData.h"

#include "FuzzInput.h"

#include <map>

namespace {

// A catalogue with a few rows in two tables, as the catalogue match fills it.
void fillCatalogue()
{
    for (const char *table : {"g_contrastLUTs", "g_printLutNames"})
        for (const char *key : {"F1", "Print A", "Print B"})
            g_lutCategories[table][key] = LUT{key, std::string(key) + ".cube", std::string(table) + key};
}

class Instance : public PluginInstanceData {
public:
    int getDropdownIndex(const std::string &table, int &defaultIndex) override
    {
        defaultIndex = 0;
        return indices.contains(table) ? indices[table] : -1;
    }
    void setDropdownIndex(const std::string &table, int index) override { indices[table] = index; }
    std::string getPluginName() override { return "Shadeforge RW 3.1.0"; }

    std::map<std::string, int> indices;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool filled = [] {
        fillCatalogue();
        return true;
    }();
    (void)filled;
    Instance instance;
    instance.deserializeFromString(std::string(data, data + size));
    for (const auto &[table, index] : instance.indices)
        fuzz::require(index >= 0);
    // What could not be placed survives being written and read again.
    Instance reread;
    reread.deserializeFromString(instance.serializeToString());
    fuzz::require(reread.keptLines() == instance.keptLines());
    return 0;
}
