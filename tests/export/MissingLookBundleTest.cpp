#include "ActionDuringRender.h"
#include "DialogDriver.h"
#include "SampleLibraryBundle.h"
#include "WindowDriver.h"

#include "LogFile.h"
#include "ofx/OfxParam.h"
#include "shared/LUTLoader.h"
#include "tests/host/HostImage.h"
#include "tests/host/ImagePainting.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char *kVersionLine = "saved_with_version:Shadeforge RW 3.1.0\n";
constexpr OfxRectI kBounds{0, 0, 8, 4};
// L1 in the sample library's contrast list: after its placeholder,
// "FUJI 3510" and "KODAK 2383".
constexpr int kL1Option = 3;
constexpr int kFuji3510Option = 1;
// Kodak 2383 in the sample library's print stocks.
constexpr int kKodak2383PrintOption = 2;
// The sample library's output profiles, REC709 the default.
constexpr int kRec709Option = 1;
constexpr int kSrgbOption = 2;
// Saved looks no library has, in two choices that frames read.
constexpr const char *kLostContrastAndPrint = "g_contrastLUTs:Lost Contrast\ng_printLutNames:Lost Print\n";
// A well-formed uid that no sample look has.
constexpr const char *kUnknownUid = "5B0E8C7A-2F41-4D6B-9A3E-7C1D0F2E4B68";

std::string quoted(const std::string &text)
{
    return "\"" + text + "\"";
}

// Projects that name looks the sample library has and lacks, rendered over
// a painted gradient.
class MissingLookBundleTest : public SampleLibraryBundle {
protected:
    void SetUp() override
    {
        SampleLibraryBundle::SetUp();
        testhost::paintGradient(source);
    }

    testhost::HostEffect &open(const testhost::ParamValues &project = {})
    {
        testhost::HostEffect &instance = newInstance(project);
        instance.findClip("Source")->image = &source;
        instance.findClip("Output")->image = &output;
        return instance;
    }

    OfxStatus render(testhost::HostEffect &instance) { return plugin->render(instance, {0, kBounds}); }

    // Presses a button that must refuse before asking the user anything: a
    // window it opened all the same is reported and answered as a user would,
    // saving as path (without extension), so that a file written shows too.
    OfxStatus pressWithoutDialogs(testhost::HostEffect &instance, const std::string &button, const std::string &path)
    {
        WindowDriver window("export window", findBuiltWindow("exportWindow"), [](GtkWindow *shown) {
            click(shown, "btnOK");
            return true;
        });
        DialogDriver chooser([&](GtkFileChooserDialog *dialog) { acceptName(dialog, path); });
        const OfxStatus status = plugin->pressButton(instance, button);
        EXPECT_FALSE(window.answered()) << button << " opened the export window";
        EXPECT_FALSE(chooser.answered()) << button << " opened a file dialog";
        return status;
    }

    // Presses a button and saves its output as path (without extension).
    OfxStatus pressAndSave(testhost::HostEffect &instance, const std::string &button, const std::string &path)
    {
        if (button == "exportX01")
            return pressExportX01(*plugin, instance, path);
        DialogDriver save([&](GtkFileChooserDialog *dialog) { acceptName(dialog, path); });
        const OfxStatus status = plugin->pressButton(instance, button);
        EXPECT_TRUE(save.answered()) << button;
        return status;
    }

    // A look document made elsewhere from a look with contrast L1 and print
    // stock 2, whose contrast LUT this library lacks.
    fs::path documentWithAnUnknownContrast()
    {
        testhost::HostEffect &exporter = open({{"contrastOptions", kL1Option}, {"colorPaletteBOptions", 2}});
        const fs::path exported = folder / "elsewhere";
        EXPECT_EQ(pressExportX01(*plugin, exporter, exported.string()), kOfxStatOK);
        vexa::X01Doc doc = readDocument(exported.string() + ".x01");
        vexa::SFParams set = doc.sfParams();
        EXPECT_TRUE(set.printGamutUID.has_value());
        set.printContrastUID = kUnknownUid;
        doc.setSFParams(set);
        const fs::path document = folder / "elsewhere with an unknown contrast.x01";
        doc.exportToFile(document);
        return document;
    }

    // The library still lists the look, but a frame that reads it fails to
    // load it: its document names a codec that does not exist.
    void damageLook(const std::string &file)
    {
        const fs::path look = lookLibrary() / file;
        std::string text = (std::ostringstream() << std::ifstream(look).rdbuf()).str();
        const std::size_t codec = text.find("<XL_C>1<");
        ASSERT_NE(codec, std::string::npos) << look;
        text.replace(codec, 8, "<XL_C>5<");
        std::ofstream(look) << text;
    }

    testhost::HostImage source{testhost::HostImage::Layout{kBounds}};
    testhost::HostImage output{testhost::HostImage::Layout{kBounds}};
};

// An export of a look that is not all there would hand the user a wrong LUT
// or document as if it were the project's: it fails as the render does,
// before any dialog, and writes nothing. A look document carries no
// profiles, so a missing output profile does not stop it.
TEST_F(MissingLookBundleTest, ExportsRefuseALookThatReadsAMissingSavedLook)
{
    struct Case {
        const char *what;
        std::string line;
        testhost::ParamValues more;
        const char *missingLook; // null: nothing missing is read
        const char *choiceLabel;
        bool documentRefused;
    };
    const Case cases[] = {
        {"contrast missing", "g_contrastLUTs:Lost Contrast", {}, "Lost Contrast", "Contrast Option", true},
        {"contrast present", "g_contrastLUTs:L1", {{"contrastIntensity", 1.0}}, nullptr, nullptr, false},
        {"contrast missing but bypassed", "g_contrastLUTs:Lost Contrast", {{"printContrastToggle", 1}}, nullptr,
         nullptr, false},
        {"output profile missing", "g_outProfileLUTs:Lost Output", {}, "Lost Output", "Output Profile", false},
    };
    const struct {
        const char *button;
        const char *extension;
        const char *refusal;
    } buttons[] = {{"export33LUTButton", ".cube", "LUT not exported"},
                   {"export65LUTButton", ".cube", "LUT not exported"},
                   {"exportX01", ".x01", "look document not exported"}};
    for (const Case &c : cases) {
        for (const auto &button : buttons) {
            SCOPED_TRACE(std::string(c.what) + ", " + button.button);
            testhost::ParamValues project = c.more;
            project["choiceMatchParam"] = std::string(kVersionLine) + c.line + "\n";
            testhost::HostEffect &instance = open(project);
            const fs::path path = folder / (std::string(c.what) + " " + button.button);
            const bool refused = c.missingLook && (button.extension == std::string(".cube") || c.documentRefused);
            if (refused) {
                const std::size_t logged = logLinesWith({quoted(c.missingLook), button.refusal});
                EXPECT_EQ(pressWithoutDialogs(instance, button.button, path.string()), kOfxStatFailed);
                EXPECT_EQ(logLinesWith({quoted(c.missingLook), button.refusal}), logged + 1);
                EXPECT_EQ(instance.persistentMessage.type, kOfxMessageError);
                const std::string &text = instance.persistentMessage.text;
                EXPECT_NE(text.find(quoted(c.missingLook) + " in " + quoted(c.choiceLabel)), std::string::npos)
                    << text;
                EXPECT_FALSE(fs::exists(path.string() + button.extension));
            } else {
                EXPECT_EQ(pressAndSave(instance, button.button, path.string()), kOfxStatOK);
                EXPECT_TRUE(fs::is_regular_file(path.string() + button.extension));
                EXPECT_EQ(instance.persistentMessage.text, "");
            }
        }
    }
    if (HasFailure())
        return;
    // What the written exports hold is today's: the present look is baked in.
    LUTLoader present, bypassed;
    ASSERT_TRUE(present.load((folder / "contrast present export33LUTButton.cube").string()));
    ASSERT_TRUE(bypassed.load((folder / "contrast missing but bypassed export33LUTButton.cube").string()));
    const auto entries = [](const LUTLoader &lut) {
        const std::size_t size = lut.getDimensions();
        return std::vector<float>(lut.getPtr(), lut.getPtr() + 3 * size * size * size);
    };
    EXPECT_NE(entries(present), entries(bypassed));
    EXPECT_EQ(readDocument(folder / "contrast present exportX01.x01").sfParams().printContrastUID,
              sampleUid("shadeforge_contrast/L1.x01"));
}

// A look document made elsewhere whose contrast LUT this library lacks: the
// import keeps the other choices and leaves contrast on its placeholder, and
// says so in the log and on the instance. The warning outlives graded frames
// (they do not bring the LUT back); a frame that cannot render shows its
// error instead, and the warning returns once frames render again. Picking
// a contrast option settles it.
TEST_F(MissingLookBundleTest, AnImportThatCannotSetAStageWarnsUntilTheUserPicksOne)
{
    const fs::path document = documentWithAnUnknownContrast();
    ASSERT_FALSE(HasFailure());
    testhost::HostEffect &instance =
        open({{"contrastOptions", kL1Option},
              {"choiceMatchParam", std::string(kVersionLine) + "g_outProfileLUTs:Lost Output\n"}});
    const std::size_t warned = logLinesWith({"[warning]", kUnknownUid, quoted("Contrast Option")});
    ASSERT_EQ(pressImportX01(*plugin, instance, document.string()), kOfxStatOK);
    EXPECT_EQ(logLinesWith({"[warning]", kUnknownUid, quoted("Contrast Option")}), warned + 1);
    EXPECT_EQ(logLinesWith({"[warning]", "Print Stock"}), 0u) << "the print stock was set";
    EXPECT_EQ(std::get<int>(instance.params.at("contrastOptions").valueAt(0)), 0);
    EXPECT_EQ(std::get<int>(instance.params.at("colorPaletteBOptions").valueAt(0)), 2);
    const testhost::HostMessage warning = instance.persistentMessage;
    EXPECT_EQ(warning.type, kOfxMessageWarning);
    EXPECT_NE(warning.text.find(quoted("Contrast Option")), std::string::npos) << warning.text;
    EXPECT_EQ(warning.text.find("Print Stock"), std::string::npos) << warning.text;

    // The output profile the project saved is still missing.
    EXPECT_EQ(render(instance), kOfxStatFailed);
    EXPECT_EQ(instance.persistentMessage.type, kOfxMessageError);
    EXPECT_NE(instance.persistentMessage.text.find("Lost Output"), std::string::npos);
    ASSERT_EQ(plugin->userEdit(instance, "outputProfileOptions", 1), kOfxStatOK);
    EXPECT_EQ(render(instance), kOfxStatOK);
    EXPECT_EQ(instance.persistentMessage.type, warning.type);
    EXPECT_EQ(instance.persistentMessage.text, warning.text);

    ASSERT_EQ(plugin->userEdit(instance, "contrastOptions", kL1Option), kOfxStatOK);
    EXPECT_EQ(instance.persistentMessage.text, "");
    EXPECT_EQ(render(instance), kOfxStatOK);
    EXPECT_EQ(instance.persistentMessage.text, "");
}

// The host's main thread changes what the instance should show just as a
// render on another thread hands the host its message. Whichever the plug-in
// lets go first, the message left is the one the instance's state calls for:
// no error for a look the user has just replaced, and an import's warning
// outlives a frame that ended meanwhile.
TEST_F(MissingLookBundleTest, AMessageLeftIsTheOneTheStateCallsForWhenTheMainThreadActsMeanwhile)
{
    const fs::path document = documentWithAnUnknownContrast();
    ASSERT_FALSE(HasFailure());
    using Action = std::function<OfxStatus(testhost::HostEffect &, const std::function<void()> &)>;
    struct Case {
        const char *what;
        std::string savedLines;
        OfxStatus render;
        Action action;
        const char *messageType; // null: no message
        const char *named;
    };
    const Case cases[] = {
        {"the user picks another contrast as the frame fails on the missing one",
         "g_contrastLUTs:Lost Contrast\n", kOfxStatFailed,
         [&](testhost::HostEffect &instance, const std::function<void()> &plugInLocksFromHere) {
             // No dialog opens: any lock the pick waits on is the plug-in's.
             plugInLocksFromHere();
             return plugin->userEdit(instance, "contrastOptions", kL1Option);
         },
         nullptr, nullptr},
        {"an import that cannot set contrast as a frame renders", "", kOfxStatOK,
         [&](testhost::HostEffect &instance, const std::function<void()> &plugInLocksFromHere) {
             return pressImportX01(*plugin, instance, document.string(), plugInLocksFromHere);
         },
         kOfxMessageWarning, "Contrast Option"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testhost::HostEffect &instance =
            open({{"choiceMatchParam", c.savedLines.empty() ? "" : kVersionLine + c.savedLines}});
        const ActionDuringRender outcome =
            actAtRenderMessage(*plugin, instance, {0, kBounds}, [&](const std::function<void()> &fromHere) {
                return c.action(instance, fromHere);
            });
        ASSERT_EQ(outcome.failure, "");
        EXPECT_EQ(outcome.render, c.render);
        EXPECT_EQ(outcome.action, kOfxStatOK);
        if (!c.messageType) {
            EXPECT_EQ(instance.persistentMessage.text, "") << instance.persistentMessage.type;
            continue;
        }
        EXPECT_EQ(instance.persistentMessage.type, c.messageType);
        EXPECT_NE(instance.persistentMessage.text.find(quoted(c.named)), std::string::npos)
            << instance.persistentMessage.text;
    }
}

// A frame that fails on a look of its own (a damaged one) while an import
// that cannot set that stage runs on the main thread: the import's warning is
// what the instance shows, not the frame's error about the look it replaced.
TEST_F(MissingLookBundleTest, AnImportsWarningOutlivesTheErrorOfAFrameThatFailedMeanwhile)
{
    const fs::path document = documentWithAnUnknownContrast();
    ASSERT_FALSE(HasFailure());
    damageLook("shadeforge_contrast/L1.x01");
    ASSERT_FALSE(HasFailure());
    testhost::HostEffect &instance = open({{"contrastOptions", kL1Option}, {"contrastIntensity", 1.0}});
    const ActionDuringRender outcome =
        actAtRenderMessage(*plugin, instance, {0, kBounds}, [&](const std::function<void()> &fromHere) {
            return pressImportX01(*plugin, instance, document.string(), fromHere);
        });
    ASSERT_EQ(outcome.failure, "");
    EXPECT_NE(outcome.render, kOfxStatOK);
    EXPECT_EQ(outcome.action, kOfxStatOK);
    EXPECT_EQ(instance.persistentMessage.type, kOfxMessageWarning) << instance.persistentMessage.text;
    EXPECT_NE(instance.persistentMessage.text.find(quoted("Contrast Option")), std::string::npos)
        << instance.persistentMessage.text;
}

// The host's main thread imports a look or picks a contrast just after a
// frame on another thread has read its parameters; the frame then fails to
// load the contrast look it read, which the instance no longer chooses. The
// message left is the new state's (the import's warning, or none after the
// pick), the one the next frame leaves too.
TEST_F(MissingLookBundleTest, AFrameThatReadItsParametersBeforeTheMainThreadActedLeavesTheNewStatesMessage)
{
    const fs::path document = documentWithAnUnknownContrast();
    ASSERT_FALSE(HasFailure());
    damageLook("shadeforge_contrast/L1.x01");
    ASSERT_FALSE(HasFailure());
    using Action = std::function<OfxStatus(testhost::HostEffect &, const std::function<void()> &)>;
    struct Case {
        const char *what;
        Action action;
        const char *messageType; // null: no message
    };
    const Case cases[] = {
        {"an import that cannot set contrast",
         [&](testhost::HostEffect &instance, const std::function<void()> &plugInLocksFromHere) {
             return pressImportX01(*plugin, instance, document.string(), plugInLocksFromHere);
         },
         kOfxMessageWarning},
        {"the user picks another contrast",
         [&](testhost::HostEffect &instance, const std::function<void()> &plugInLocksFromHere) {
             plugInLocksFromHere();
             return plugin->userEdit(instance, "contrastOptions", kFuji3510Option);
         },
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testhost::HostEffect &instance = open({{"contrastOptions", kL1Option}, {"contrastIntensity", 1.0}});
        const std::size_t failed = logLinesWith({"Unable to load LUT", "L1"});
        // A frame reads the negative choice among its parameters, then again
        // as it decides which looks it needs: the second read comes after the
        // parameters and before the frame's failure.
        const ActionDuringRender outcome =
            actAtRenderRead(*plugin, instance, {0, kBounds}, "colorPaletteAOptions", 2,
                            [&](const std::function<void()> &fromHere) { return c.action(instance, fromHere); });
        ASSERT_EQ(outcome.failure, "");
        EXPECT_NE(outcome.render, kOfxStatOK);
        EXPECT_EQ(logLinesWith({"Unable to load LUT", "L1"}), failed + 1) << "the frame did not fail on L1";
        EXPECT_EQ(outcome.action, kOfxStatOK);
        const testhost::HostMessage left = instance.persistentMessage;
        EXPECT_EQ(left.type, c.messageType ? c.messageType : "") << left.text;
        if (c.messageType) {
            EXPECT_NE(left.text.find(quoted("Contrast Option")), std::string::npos) << left.text;
        }
        EXPECT_EQ(render(instance), kOfxStatOK);
        EXPECT_EQ(instance.persistentMessage.type, left.type);
        EXPECT_EQ(instance.persistentMessage.text, left.text);
    }
}

// The user turns on a stage whose saved look this machine lacks and exports
// a LUT just after a frame on another thread has read its parameters with
// the stage still off. The export is refused; the frame renders, or passes
// its source through, as it read, and the refusal, being newer, is what the
// instance shows.
TEST_F(MissingLookBundleTest, AnExportsRefusalOutlivesAFrameThatReadItsParametersBeforeIt)
{
    const MainThreadAction exportWithTheStageOn = [&](const std::function<void()> &) {
        testhost::HostEffect &instance = plugin->instance();
        if (const OfxStatus edited = plugin->userEdit(instance, "printContrastToggle", 0); edited != kOfxStatOK)
            return edited;
        return pressWithoutDialogs(instance, "export33LUTButton", (folder / "refused").string());
    };
    // The frame reads the negative choice a second time after its
    // parameters, as it decides which looks it needs.
    struct Case {
        const char *what;
        testhost::ParamValues project;
        std::function<ActionDuringRender(testhost::HostEffect &)> frame;
    };
    const Case cases[] = {
        {"a frame rendered",
         {},
         [&](testhost::HostEffect &instance) {
             return actAtRenderRead(*plugin, instance, {0, kBounds}, "colorPaletteAOptions", 2,
                                    exportWithTheStageOn);
         }},
        {"a frame passed through",
         {{"idtProfile", 0}, {"outputProfileOptions", 0}},
         [&](testhost::HostEffect &instance) {
             return actAtIdentityRead(*plugin, instance, 0, "colorPaletteAOptions", 2, exportWithTheStageOn);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testhost::ParamValues project = c.project;
        project["printContrastToggle"] = 1;
        project["choiceMatchParam"] = std::string(kVersionLine) + "g_contrastLUTs:Lost Contrast\n";
        testhost::HostEffect &instance = open(project);
        const ActionDuringRender outcome = c.frame(instance);
        ASSERT_EQ(outcome.failure, "");
        EXPECT_EQ(outcome.render, kOfxStatOK);
        EXPECT_EQ(outcome.action, kOfxStatFailed);
        EXPECT_EQ(instance.persistentMessage.type, kOfxMessageError);
        EXPECT_NE(instance.persistentMessage.text.find(quoted("Lost Contrast") + " in " + quoted("Contrast Option")),
                  std::string::npos)
            << instance.persistentMessage.text;
    }
}

// Frames fail on saved looks this machine lacks. A pick settles the look of
// its own choice only, or the choice an import could not set: the error stays
// for every look still missing, as the next frame gives it, and goes with the
// last of them.
TEST_F(MissingLookBundleTest, APickClearsTheErrorOnlyOfTheMissingLookInItsOwnChoice)
{
    const fs::path document = documentWithAnUnknownContrast();
    ASSERT_FALSE(HasFailure());
    struct Pick {
        const char *choice;
        int option;
    };
    struct Named {
        const char *look;
        const char *choice;
    };
    struct Case {
        const char *what;
        std::string savedLines;
        bool imported; // the document was imported before the frame
        std::vector<Pick> picks;
        std::vector<Named> stillNamed; // empty: no message
        std::vector<const char *> noLongerNamed;
    };
    const Case cases[] = {
        {"a pick in another choice",
         "g_contrastLUTs:Lost Contrast\n",
         false,
         {{"colorPaletteBOptions", kKodak2383PrintOption}},
         {{"Lost Contrast", "Contrast Option"}},
         {}},
        {"a pick in one of two choices",
         kLostContrastAndPrint,
         false,
         {{"contrastOptions", kL1Option}},
         {{"Lost Print", "Print Stock"}},
         {"Lost Contrast"}},
        {"picks in both choices",
         kLostContrastAndPrint,
         false,
         {{"contrastOptions", kL1Option}, {"colorPaletteBOptions", kKodak2383PrintOption}},
         {},
         {}},
        {"a pick in the choice an import left unset",
         "g_outProfileLUTs:Lost Output\n",
         true,
         {{"contrastOptions", kL1Option}},
         {{"Lost Output", "Output Profile"}},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testhost::HostEffect &instance = open({{"choiceMatchParam", kVersionLine + c.savedLines}});
        if (c.imported) {
            ASSERT_EQ(pressImportX01(*plugin, instance, document.string()), kOfxStatOK);
        }
        ASSERT_EQ(render(instance), kOfxStatFailed);
        for (const Pick &pick : c.picks)
            ASSERT_EQ(plugin->userEdit(instance, pick.choice, pick.option), kOfxStatOK) << pick.choice;
        const testhost::HostMessage left = instance.persistentMessage;
        EXPECT_EQ(left.type, c.stillNamed.empty() ? "" : kOfxMessageError) << left.text;
        for (const Named &named : c.stillNamed)
            EXPECT_NE(left.text.find(quoted(named.look) + " in " + quoted(named.choice)), std::string::npos)
                << left.text;
        for (const char *look : c.noLongerNamed)
            EXPECT_EQ(left.text.find(quoted(look)), std::string::npos) << left.text;
        EXPECT_EQ(render(instance), c.stillNamed.empty() ? kOfxStatOK : kOfxStatFailed);
        EXPECT_EQ(instance.persistentMessage.type, left.type);
        EXPECT_EQ(instance.persistentMessage.text, left.text);
    }
}

// A frame's message replaced the error about two missing looks: a frame that
// rendered once neither was read, or one that failed for another reason.
// A pick in one of the two choices then settles what is shown now; the
// looks the earlier error named do not come back with it.
TEST_F(MissingLookBundleTest, APickDoesNotBringBackTheLooksOfAnErrorAFrameReplaced)
{
    damageLook("ODT/REC709.x01");
    ASSERT_FALSE(HasFailure());
    struct Case {
        const char *what;
        testhost::ParamValues edits;
        OfxStatus render;
        const char *frameMessage; // what the frame's message holds; empty: no message
    };
    const Case cases[] = {
        {"a frame that renders", {{"outputProfileOptions", kSrgbOption}}, kOfxStatOK, ""},
        {"a frame that fails on a damaged output profile",
         {{"outputProfileOptions", kRec709Option}},
         kOfxStatErrFatal,
         "ODT/REC709.x01"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testhost::HostEffect &instance =
            open({{"choiceMatchParam", std::string(kVersionLine) + kLostContrastAndPrint}});
        ASSERT_EQ(render(instance), kOfxStatFailed);
        // Neither missing look is read from here on.
        testhost::ParamValues edits = c.edits;
        edits.emplace("printContrastToggle", 1);
        edits.emplace("printToggle", 1);
        for (const auto &[name, value] : edits)
            ASSERT_EQ(plugin->userEdit(instance, name, value), kOfxStatOK) << name;
        ASSERT_EQ(render(instance), c.render);
        const std::string &shown = instance.persistentMessage.text;
        if (*c.frameMessage) {
            EXPECT_NE(shown.find(c.frameMessage), std::string::npos) << shown;
        } else {
            EXPECT_EQ(shown, "");
        }
        ASSERT_EQ(plugin->userEdit(instance, "contrastOptions", kL1Option), kOfxStatOK);
        EXPECT_EQ(shown.find("Lost"), std::string::npos) << shown;
    }
}

} // namespace
