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

std::string quoted(const std::string &text)
{
    return fmt::format("\"{}\"", text);
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string> &items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

const char *refusedOutput(LookOutput output)
{
    switch (output) {
    case LookOutput::Frame:
        return "frame not rendered";
    case LookOutput::LUT:
        return "LUT not exported";
    case LookOutput::Document:
        return "look document not exported";
    }
    return "";
}

} // namespace

std::string TintoraZR::labelOf(const OFX::ChoiceParam &choice)
{
    const std::string label = choice.getPropertySet().propGetString(kOfxPropLabel, 0, false);
    return label.empty() ? choice.getName() : label;
}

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

std::vector<TintoraZR::KeptLook> TintoraZR::missingLooksRead(double time, const PluginParams &p, LookOutput output)
{
    // What each LUT choice's table feeds the output: a bypassed stage reads
    // nothing, and of the palettes' stocks only the chosen palette's.
    const bool profilesRead = output != LookOutput::Document;
    std::map<std::string, bool> read{
        {"g_idtProfileLUTs", profilesRead},
        {"g_outProfileLUTs", profilesRead},
        {"g_contrastLUTs", p.contrastEnabled},
        {"g_printLutNames", p.printEnabled},
        {"g_postProcessLUT", p.postProcessEnabled},
        {"g_negativeOptions", p.negativeEnabled},
    };
    if (const std::string palette = chosenPaletteTable(time); !palette.empty())
        read.emplace(palette, p.negativeEnabled);
    std::vector<KeptLook> missing;
    for (const auto &[table, line] : keptLines()) {
        const auto stage = read.find(table);
        if (stage != read.end() && stage->second && choiceBoundTo(table))
            missing.push_back({table, lookNamed(line)});
    }
    return missing;
}

void TintoraZR::refuseMissingLooks(double time, const PluginParams &p, LookOutput output)
{
    const std::vector<KeptLook> missing = missingLooksRead(time, p, output);
    if (missing.empty())
        return;
    std::vector<std::string> logged, looks, choices;
    for (const KeptLook &look : missing) {
        const std::string choice = quoted(labelOf(*choiceBoundTo(look.table)));
        logged.push_back(fmt::format("{} of table {} in {}", quoted(look.look), look.table, choice));
        looks.push_back(fmt::format("{} in {}", quoted(look.look), choice));
        choices.push_back(choice);
    }
    SPDLOG_LOGGER_ERROR(glLog::GetLogger(), "Saved looks not in the look library, {}: {}", refusedOutput(output),
                        listed(logged));
    const bool one = missing.size() == 1;
    setPersistentMessage(kOfxMessageError,
                         fmt::format("This project chose {} not in this machine's look library: {}. Picking "
                                     "another option in {} clears this.",
                                     one ? "a look that is" : "looks that are", listed(looks), listed(choices)));
    OFX::throwSuiteStatusException(kOfxStatFailed);
}

void TintoraZR::showStandingMessage()
{
    std::vector<std::string> choices;
    {
        const std::lock_guard<std::mutex> lock(unsetImportedMutex);
        for (const auto &[name, label] : unsetImportedChoices)
            choices.push_back(quoted(label));
    }
    if (choices.empty()) {
        clearPersistentMessage();
        return;
    }
    const bool one = choices.size() == 1;
    setPersistentMessage(kOfxMessageWarning,
                         fmt::format("The imported look's {} for {} {} not in this machine's look library: this "
                                     "instance does not show the document's look there. Picking an option in {} "
                                     "clears this.",
                                     one ? "LUT" : "LUTs", listed(choices), one ? "is" : "are", listed(choices)));
}

void TintoraZR::warnOfUnsetImport(const std::map<std::string, std::string> &uids)
{
    std::map<std::string, std::string> unset;
    for (const auto &[name, uid] : uids) {
        const std::string label = labelOf(*fetchChoiceParam(name));
        SPDLOG_LOGGER_WARN(glLog::GetLogger(), "Imported look's LUT {} for {} is not in the look library; {} not set",
                           uid, quoted(label), quoted(label));
        unset.emplace(name, label);
    }
    // Warnings are not flushed by themselves: the user reads them now.
    if (!uids.empty())
        glLog::GetLogger()->flush();
    {
        const std::lock_guard<std::mutex> lock(unsetImportedMutex);
        unsetImportedChoices = std::move(unset);
    }
    showStandingMessage();
}

void TintoraZR::settleKeptLineOf(const std::string &paramName)
{
    bool settled = false;
    {
        const std::lock_guard<std::mutex> lock(unsetImportedMutex);
        settled = unsetImportedChoices.erase(paramName) > 0;
    }
    for (const auto &[table, line] : keptLines()) {
        const OFX::ChoiceParam *choice = choiceBoundTo(table);
        if (choice && choice->getName() == paramName) {
            dropKeptLine(table);
            settled = true;
            break;
        }
    }
    if (settled)
        showStandingMessage();
}

} // namespace TintoraBeta2
