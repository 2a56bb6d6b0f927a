#include "sources/TintoraZR.h"

#include "ofx/Exceptions.h"
#include "shared/CatalogueLookups.h"
#include "shared/LUTCatalogue.h"
#include "shared/Logger.h"
#include "Spdlog/Format.h"

#include <algorithm>

namespace TintoraBeta2 {

namespace {

// The look a kept line names, as the user would read it.
std::string lookNamed(const std::string &line)
{
    std::string table;
    std::string look;
    getKeyValue(line, table, look);
    std::erase(look, '\r');
    return look;
}

} // namespace

std::string TintoraZR::chosenPaletteTable(double time)
{
    const int position = colorPaletteAOptions->getValueAtTime(time) - 1;
    if (position < 0)
        return {};
    std::string palette;
    getLUTByIndex("g_negativeOptions", position, palette);
    const auto found = g_paletteAOptionsArray.find(palette);
    return found == g_paletteAOptionsArray.end() ? std::string() : found->second.tableName;
}

std::optional<TintoraZR::KeptLook> TintoraZR::missingLookRead(double time, const PluginParams &p)
{
    // What each LUT choice's table feeds this frame: a bypassed stage reads
    // nothing, and of the palettes' stocks only the chosen palette's.
    std::map<std::string, bool> read{
        {"g_idtProfileLUTs", true},
        {"g_outProfileLUTs", true},
        {"g_contrastLUTs", p.contrastEnabled},
        {"g_printLutNames", p.printEnabled},
        {"g_postProcessLUT", p.postProcessEnabled},
        {"g_negativeOptions", p.negativeEnabled},
    };
    if (const std::string palette = chosenPaletteTable(time); !palette.empty())
        read.emplace(palette, p.negativeEnabled);
    for (const auto &[table, line] : keptLines()) {
        const auto stage = read.find(table);
        if (stage != read.end() && stage->second && choiceBoundTo(table))
            return KeptLook{table, lookNamed(line)};
    }
    return std::nullopt;
}

void TintoraZR::refuseMissingLook(const KeptLook &missing)
{
    SPDLOG_LOGGER_ERROR(glLog::GetLogger(),
                        "Saved look \"{}\" of table {} is not in the look library; frame not rendered",
                        missing.look, missing.table);
    const OFX::ChoiceParam *choice = choiceBoundTo(missing.table);
    // Named as the user sees it, where the host knows its label.
    const std::string label = choice->getPropertySet().propGetString(kOfxPropLabel, 0, false);
    const std::string shown = label.empty() ? choice->getName() : label;
    setPersistentMessage(kOfxMessageError,
                         fmt::format("The look \"{}\" that this project chose in \"{}\" is not in this machine's "
                                     "look library. Picking another option in \"{}\" clears this.",
                                     missing.look, shown, shown));
    OFX::throwSuiteStatusException(kOfxStatFailed);
}

void TintoraZR::settleKeptLineOf(const std::string &paramName)
{
    for (const auto &[table, line] : keptLines()) {
        const OFX::ChoiceParam *choice = choiceBoundTo(table);
        if (choice && choice->getName() == paramName) {
            dropKeptLine(table);
            clearPersistentMessage();
            return;
        }
    }
}

} // namespace TintoraBeta2
