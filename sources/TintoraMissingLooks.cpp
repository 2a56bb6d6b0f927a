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

std::map<std::string, std::string> TintoraZR::choicesRead(double time, const PluginParams &p, LookOutput output)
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
    std::map<std::string, std::string> labels;
    for (const auto &[table, isRead] : read)
        if (const OFX::ChoiceParam *choice = isRead ? choiceBoundTo(table) : nullptr)
            labels.emplace(table, labelOf(*choice));
    return labels;
}

std::vector<TintoraZR::KeptLook> TintoraZR::missingAmong(const std::map<std::string, std::string> &choicesRead,
                                                           const std::map<std::string, std::string> &keptLines)
{
    std::vector<KeptLook> missing;
    for (const auto &[table, line] : keptLines)
        if (const auto choice = choicesRead.find(table); choice != choicesRead.end())
            missing.push_back({table, lookNamed(line), choice->second});
    return missing;
}

std::vector<TintoraZR::KeptLook> TintoraZR::missingLooksRead(double time, const PluginParams &p, LookOutput output)
{
    return missingAmong(choicesRead(time, p, output), keptLines());
}

void TintoraZR::refuseMissingLooks(double time, const PluginParams &p, LookOutput output)
{
    const std::map<std::string, std::string> read = choicesRead(time, p, output);
    std::vector<KeptLook> missing;
    MessageDecision decision;
    {
        // A pick that settles a line while the error is decided either comes
        // first, and the error does not name its look, or decides after it
        // and its message is the newer one.
        const std::lock_guard<std::mutex> lock(messageMutex);
        missing = missingAmong(read, keptLines());
        if (missing.empty())
            return;
        refusedLooks = missing;
        // An export is the user's own act, like a pick: a frame that read its
        // parameters before it does not replace its refusal.
        if (output != LookOutput::Frame)
            ++messageChanges;
        decision = decideRefusal(lock);
    }
    tellHost(std::move(decision));
    std::vector<std::string> logged;
    for (const KeptLook &look : missing)
        logged.push_back(fmt::format("{} of table {} in {}", quoted(look.look), look.table, quoted(look.choice)));
    SPDLOG_LOGGER_ERROR(glLog::GetLogger(), "Saved looks not in the look library, {}: {}", refusedOutput(output),
                        listed(logged));
    OFX::throwSuiteStatusException(kOfxStatFailed);
}

TintoraZR::MessageDecision TintoraZR::decide(const std::lock_guard<std::mutex> &, InstanceMessage message)
{
    decidedMessage = std::move(message);
    return {++messageDecisions, decidedMessage};
}

void TintoraZR::tellHost(MessageDecision decision)
{
    // The host may run these calls on its main thread and wait for it, so no
    // lock of ours is held across them. A decision made meanwhile may have
    // reached the host before this one: whoever was overtaken sends the newest
    // again, so that the host ends with it whichever call lands last.
    for (;;) {
        if (decision.message.type.empty())
            clearPersistentMessage();
        else
            setPersistentMessage(decision.message.type.c_str(), decision.message.text);
        const std::lock_guard<std::mutex> lock(messageMutex);
        if (decision.number == messageDecisions)
            return;
        decision = {messageDecisions, decidedMessage};
    }
}

TintoraZR::MessageDecision TintoraZR::decideRefusal(const std::lock_guard<std::mutex> &lock)
{
    std::vector<std::string> looks, choices;
    for (const KeptLook &look : refusedLooks) {
        looks.push_back(fmt::format("{} in {}", quoted(look.look), quoted(look.choice)));
        choices.push_back(quoted(look.choice));
    }
    const bool one = refusedLooks.size() == 1;
    std::string text = fmt::format("This project chose {} not in this machine's look library: {}. Picking another "
                                   "option in {} clears this.",
                                   one ? "a look that is" : "looks that are", listed(looks), listed(choices));
    return decide(lock, {kOfxMessageError, std::move(text)});
}

void TintoraZR::showFrameOutcome(std::uint64_t changesSeen, const std::optional<std::string> &failure)
{
    MessageDecision decision;
    {
        const std::lock_guard<std::mutex> lock(messageMutex);
        // An import, a pick or an export's refusal since the frame read its
        // parameters is newer than anything the frame could say.
        if (changesSeen != messageChanges)
            return;
        if (failure) {
            refusedLooks.clear();
            decision = decide(lock, {kOfxMessageError, *failure});
        } else {
            decision = decideStanding(lock);
        }
    }
    tellHost(std::move(decision));
}

TintoraZR::MessageDecision TintoraZR::decideStanding(const std::lock_guard<std::mutex> &lock)
{
    refusedLooks.clear();
    if (unsetImportedChoices.empty())
        return decide(lock, {});
    std::vector<std::string> choices;
    for (const auto &[name, label] : unsetImportedChoices)
        choices.push_back(quoted(label));
    const bool one = choices.size() == 1;
    std::string text = fmt::format("The imported look's {} for {} {} not in this machine's look library: this "
                                   "instance does not show the document's look there. Picking an option in {} "
                                   "clears this.",
                                   one ? "LUT" : "LUTs", listed(choices), one ? "is" : "are", listed(choices));
    return decide(lock, {kOfxMessageWarning, std::move(text)});
}

std::uint64_t TintoraZR::messageChangesNow()
{
    const std::lock_guard<std::mutex> lock(messageMutex);
    return messageChanges;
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
    MessageDecision decision;
    {
        // A render ending meanwhile shows either the warnings before this
        // import or, once this is set, these.
        const std::lock_guard<std::mutex> lock(messageMutex);
        unsetImportedChoices = std::move(unset);
        ++messageChanges;
        decision = decideStanding(lock);
    }
    tellHost(std::move(decision));
}

void TintoraZR::settleKeptLineOf(const std::string &paramName)
{
    // Only a LUT choice settles anything: no other edit waits for a render's
    // message.
    const auto shown = std::ranges::find_if(dropdownOptions, [&](const auto &option) {
        const OFX::ChoiceParam *choice = choiceBoundTo(option.first);
        return choice && choice->getName() == paramName;
    });
    if (shown == dropdownOptions.end())
        return;
    const std::string &table = shown->first;
    MessageDecision decision;
    {
        const std::lock_guard<std::mutex> lock(messageMutex);
        // Whatever a frame of the earlier option failed on is no longer shown.
        ++messageChanges;
        bool settled = unsetImportedChoices.erase(paramName) > 0;
        if (keptLines().contains(table)) {
            dropKeptLine(table);
            settled = true;
        }
        if (!settled)
            return;
        // The error may name other choices' looks, which this pick leaves
        // missing.
        std::erase_if(refusedLooks, [&](const KeptLook &look) { return look.table == table; });
        decision = refusedLooks.empty() ? decideStanding(lock) : decideRefusal(lock);
    }
    tellHost(std::move(decision));
}

} // namespace TintoraBeta2
