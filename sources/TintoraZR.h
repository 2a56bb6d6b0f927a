#pragma once

#include "ofx/ImageEffect.h"
#include "shared/PluginInstanceData.h"
#include "sources/PluginParams.h"
#include "sources/TintoraProcessor.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace TintoraBeta2 {

// What the instance makes of its look: each reads the LUT choices it carries.
enum class LookOutput {
    Frame,
    LUT,
    // A look document carries no input or output profile.
    Document,
};

// One instance of the effect: its clips and parameters, the saved LUT
// selections, the enable rules of the palette and test-image controls and
// the dispatch of parameter changes.
class TintoraZR : public OFX::ImageEffect, public PluginInstanceData {
public:
    explicit TintoraZR(OfxImageEffectHandle handle);

    // Grades the render window; refuses an output that is not float RGBA.
    void render(const OFX::RenderArguments &args) override;
    // Grades the frame and shows the message it leaves; changesSeen as the
    // render noted it before reading the parameters.
    void setupAndProcess(TintoraProcessor &processor, const OFX::RenderArguments &args, std::uint64_t changesSeen);

    // Stores the LUT selections in choiceMatchParam, with the saved lines
    // this machine could not apply, so a project keeps its looks' names.
    void syncPrivateData() override;
    bool isIdentity(const OFX::IsIdentityArguments &args, OFX::Clip *&identityClip, double &identityTime) override;
    void changedParam(const OFX::InstanceChangedArgs &args, const std::string &paramName) override;

    int getDropdownIndex(const std::string &table, int &defaultIndex) override;
    void setDropdownIndex(const std::string &table, int index) override;
    std::string getPluginName() override;

    // Restores the LUT selections saved in choiceMatchParam.
    void syncFromPrivateData();
    // Shows and enables the controls that the chosen negative palette
    // (a), print stock (b) and contrast (c) use, hides or disables the rest.
    void validatePalette(int a, int b, int c);
    // Lets one test image be on at a time; the zones guide only with the zones.
    void setParamEnables(double time);
    // Every parameter at the time, the chosen LUTs resolved in the catalogue.
    void fetchParamsAtTime(double time, PluginParams &params);
    // Bakes the look at the time into a size³ .cube file the user names; a
    // file that could not be written fails the action so the host can say so.
    void renderLUT(double time, int size);
    // Writes the look at the time as a look document the user describes and
    // names; a file that could not be written fails the action likewise.
    void exportX01(double time);
    // Sets the grading controls and LUT choices from a look document the user
    // picks; the profiles, gamut limits and test images stay as they are.
    // Nothing changes when the user cancels or the document does not read.
    void importX01(double time);

private:
    // A look that a kept line of the saved state names, its table, and the
    // label of the choice that shows the table.
    struct KeptLook {
        std::string table;
        std::string look;
        std::string choice;
    };

    // The catalogue table of the palette the negative choice is on; empty on
    // its placeholder.
    std::string chosenPaletteTable(double time);
    // The labels of the LUT choices whose tables the output at the snapshot
    // reads, by table. Asks the host, so it is read before the message lock.
    std::map<std::string, std::string> choicesRead(double time, const PluginParams &p, LookOutput output);
    // The kept looks on the choices read: looks this machine lacks, so the
    // output cannot be the one the project shows.
    static std::vector<KeptLook> missingAmong(const std::map<std::string, std::string> &choicesRead,
                                              const std::map<std::string, std::string> &keptLines);
    // The missing looks the output reads among the kept lines as they are now.
    std::vector<KeptLook> missingLooksRead(double time, const PluginParams &p,
                                           LookOutput output = LookOutput::Frame);
    // Fails the output before it is made when it reads a missing look: the
    // log and the host's message name every such look and its choice.
    void refuseMissingLooks(double time, const PluginParams &p, LookOutput output);
    // What the instance shows on the host: a message of a type
    // (kOfxMessageError...), or none while the type is empty.
    struct InstanceMessage {
        std::string type;
        std::string text;
    };
    // A message decided under the message lock, numbered in the order of
    // decisions.
    struct MessageDecision {
        std::uint64_t number = 0;
        InstanceMessage message;
    };
    // Makes message the instance's newest decision.
    MessageDecision decide(const std::lock_guard<std::mutex> &heldMessageLock, InstanceMessage message);
    // Hands the host a decision with no lock held; until the host has the
    // newest decision, sends that one again.
    void tellHost(MessageDecision decision);
    // The message an output that reads no missing look leaves on the
    // instance: the warning of an import that could not set every choice it
    // names, or none.
    MessageDecision decideStanding(const std::lock_guard<std::mutex> &heldMessageLock);
    // The error that names refusedLooks and the choices that settle them.
    MessageDecision decideRefusal(const std::lock_guard<std::mutex> &heldMessageLock);
    // How many times an import, a pick or an export's refusal has changed
    // what the instance shows; a frame notes it before it reads its
    // parameters.
    std::uint64_t messageChangesNow();
    // Shows why a frame failed or, without a failure, the standing message,
    // unless one of those changes has come since the frame noted
    // changesSeen: the frame's message would then replace that of a state it
    // did not render.
    void showFrameOutcome(std::uint64_t changesSeen, const std::optional<std::string> &failure);
    // Logs and shows the choices an imported look names LUTs for that this
    // library lacks; uids by choice name.
    void warnOfUnsetImport(const std::map<std::string, std::string> &uids);
    // The user picked an option in a choice: a saved line it held, or an
    // imported LUT it could not show, is settled.
    void settleKeptLineOf(const std::string &paramName);
    // The choice as the user sees it, where the host knows its label.
    static std::string labelOf(const OFX::ChoiceParam &choice);
    // The choice that shows the rows of a catalogue table; null when none does.
    OFX::ChoiceParam *choiceBoundTo(const std::string &table);
    void validatePaletteAt(double time);
    // Sets the negative palette, print stock, contrast and post-process
    // choices of an imported look from their uids; answers the uids it could
    // not set, by the name of the choice left on its placeholder.
    std::map<std::string, std::string> selectImportedLUTs(const PluginParams &look);

    OFX::Clip *outputClip;
    OFX::Clip *sourceClip;
    std::map<std::string, OFX::ChoiceParam *> paletteChoices; // by palette label
    // Choices of the last import left on their placeholder, by choice name,
    // with their labels; read by renders, written by the import and picks.
    std::map<std::string, std::string> unsetImportedChoices;
    // The missing looks the instance's error names while it shows one that
    // refused an output for them; empty while it shows anything else.
    std::vector<KeptLook> refusedLooks;
    std::uint64_t messageChanges = 0;
    // The newest decision on the instance's message, and how many were made.
    InstanceMessage decidedMessage;
    std::uint64_t messageDecisions = 0;
    // Held while the instance's message is decided (from these choices and
    // the kept lines), never while the host is called: a host may hand the
    // call to its main thread and wait, while that thread waits here in a
    // pick. It guards unsetImportedChoices, refusedLooks, messageChanges and
    // the decision; the kept lines' own lock is taken inside it, never
    // around it.
    std::mutex messageMutex;

    OFX::StringParam *choiceMatchParam;
    OFX::ChoiceParam *idtProfile;
    OFX::ChoiceParam *contrastOptions;
    OFX::DoubleParam *contrastIntensity;
    OFX::ChoiceParam *colorPaletteAOptions;
    OFX::DoubleParam *colorPaletteAIntensity;
    OFX::ChoiceParam *colorPaletteBOptions;
    OFX::DoubleParam *colorPaletteBIntensity;
    OFX::ChoiceParam *outputProfileOptions;
    OFX::ChoiceParam *postProcessOptions;
    OFX::BooleanParam *postProcessAdjust;
    OFX::DoubleParam *postProcessValue;
    OFX::BooleanParam *gamutRAdjust;
    OFX::DoubleParam *gamutRAdjustValue;
    OFX::BooleanParam *gamutGAdjust;
    OFX::DoubleParam *gamutGAdjustValue;
    OFX::BooleanParam *gamutBAdjust;
    OFX::DoubleParam *gamutBAdjustValue;
    OFX::DoubleParam *crunchAmount;
    OFX::BooleanParam *crunchBypass;
    OFX::DoubleParam *lift;
    OFX::DoubleParam *liftR;
    OFX::DoubleParam *liftG;
    OFX::DoubleParam *liftB;
    OFX::BooleanParam *liftToggle;
    OFX::DoubleParam *gamma;
    OFX::DoubleParam *gammaR;
    OFX::DoubleParam *gammaG;
    OFX::DoubleParam *gammaB;
    OFX::BooleanParam *gammaToggle;
    OFX::DoubleParam *gain;
    OFX::DoubleParam *gainR;
    OFX::DoubleParam *gainG;
    OFX::DoubleParam *gainB;
    OFX::BooleanParam *gainToggle;
    OFX::DoubleParam *saturation;
    OFX::BooleanParam *saturationToggle;
    OFX::BooleanParam *testRampToggle;
    OFX::BooleanParam *testToneToggle;
    OFX::BooleanParam *testSatToggle;
    OFX::BooleanParam *testVDLUTToggle;
    OFX::BooleanParam *testVDOverlayToggle;
    OFX::BooleanParam *negativeToggle;
    OFX::BooleanParam *printContrastToggle;
    OFX::BooleanParam *printToggle;
    OFX::DoubleParam *PrinterLight;
    OFX::DoubleParam *PrinterLightR;
    OFX::DoubleParam *PrinterLightG;
    OFX::DoubleParam *PrinterLightB;
    OFX::BooleanParam *PrinterLightToggle;
    OFX::DoubleParam *PushPullLight;
    OFX::BooleanParam *PushPullLightToggle;
    OFX::DoubleParam *C;
    OFX::DoubleParam *M;
    OFX::DoubleParam *Y;
    OFX::DoubleParam *CMYAmount;
    OFX::BooleanParam *CMYToggle;
    OFX::DoubleParam *temperature;
    OFX::BooleanParam *temperatureToggle;
    OFX::DoubleParam *globalBlend;
    OFX::BooleanParam *globalBlendEnabled;

    bool isNuke;
    bool isBaselight;

    OFX::PushButtonParam *export33LUTButton;
    OFX::PushButtonParam *export65LUTButton;
    OFX::PushButtonParam *exportX01Button;
};

} // namespace TintoraBeta2
