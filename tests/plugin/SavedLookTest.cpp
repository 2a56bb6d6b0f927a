#include "BundleFixture.h"

#include "ofx/OfxParam.h"
#include "tests/catalogue/LookLibraryFiles.h"
#include "tests/host/HostImage.h"
#include "tests/host/ImagePainting.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using testhost::HostImage;
using testhost::ParamValues;

constexpr const char *kVersionLine = "saved_with_version:Shadeforge RW 3.1.0\n";
constexpr OfxRectI kBounds{0, 0, 16, 8};
// L1 in the sample library's contrast list: after its placeholder,
// "FUJI 3510" and "KODAK 2383".
constexpr int kL1Option = 3;

std::string quoted(std::string text)
{
    text.insert(text.begin(), '"');
    text.push_back('"');
    return text;
}

// A project opened in the real bundle with the look library this machine
// has (the private tree's, empty unless a test fills it), rendered over a
// painted gradient.
class SavedLookTest : public BundleTest {
protected:
    void SetUp() override
    {
        BundleTest::SetUp();
        testhost::paintGradient(source);
    }

    void withSampleLibrary()
    {
        std::filesystem::copy(SHADEFORGE_SAMPLE_LOOKS, lookLibrary(), std::filesystem::copy_options::recursive);
    }

    // A new instance of the project; the bundle is loaded and described the
    // first time.
    testhost::HostEffect &open(const ParamValues &project)
    {
        if (!described) {
            EXPECT_EQ(plugin->load(), kOfxStatOK);
            EXPECT_EQ(plugin->describe(), kOfxStatOK);
            EXPECT_EQ(plugin->describeInContext(kOfxImageEffectContextFilter), kOfxStatOK);
            described = true;
        }
        EXPECT_EQ(plugin->createInstance(kOfxImageEffectContextFilter, project), kOfxStatOK);
        testhost::HostEffect &instance = plugin->instance();
        instance.findClip("Source")->image = &source;
        instance.findClip("Output")->image = &output;
        return instance;
    }

    OfxStatus render(testhost::HostEffect &instance) { return plugin->render(instance, {0, kBounds}); }

    std::vector<float> renderedFrame(testhost::HostEffect &instance)
    {
        EXPECT_EQ(render(instance), kOfxStatOK);
        std::vector<float> values;
        for (int y = kBounds.y1; y < kBounds.y2; ++y)
            for (int x = kBounds.x1; x < kBounds.x2; ++x)
                values.insert(values.end(), output.pixel(x, y), output.pixel(x, y) + 4);
        return values;
    }

    bool passesThrough(testhost::HostEffect &instance)
    {
        std::string clip;
        double time = 0;
        return plugin->isIdentity(instance, 0, clip, time) == kOfxStatOK;
    }

    // The state the host saves with the project now.
    std::string savedState(testhost::HostEffect &instance)
    {
        EXPECT_EQ(plugin->syncPrivateData(instance), kOfxStatOK);
        return std::get<std::string>(instance.params.at("choiceMatchParam").valueAt(0));
    }

    static int option(testhost::HostEffect &instance, const std::string &choice)
    {
        return std::get<int>(instance.params.at(choice).valueAt(0));
    }

    HostImage source{HostImage::Layout{kBounds}};
    HostImage output{HostImage::Layout{kBounds}};
    bool described = false;
};

// A saved line whose look this machine lacks: the frames that would read it
// fail and say which look is missing and where; the frames that do not read
// it render. Either way the line is written back as it was read.
TEST_F(SavedLookTest, AMissingLookFailsOnlyTheFramesThatReadIt)
{
    struct Case {
        const char *what;
        std::string line; // as saved, without its line feed
        ParamValues more;
        const char *choiceLabel; // null: the frame renders
        const char *table;
        const char *look;
    };
    const Case cases[] = {
        {"contrast", "g_contrastLUTs:L1", {}, "Contrast Option", "g_contrastLUTs", "L1"},
        {"output profile", "g_outProfileLUTs:REC709", {}, "Output Profile", "g_outProfileLUTs", "REC709"},
        {"print stock saved with a carriage return", "g_printLutNames:Kodak Vision Color Print 2383\r", {},
         "Print Stock", "g_printLutNames", "Kodak Vision Color Print 2383"},
        {"post-process look with a colon", "g_postProcessLUT:ENR: warm", {{"postProcessAdjust", 1}}, "PP Options",
         "g_postProcessLUT", "ENR: warm"},
        {"stock of the chosen palette", "g_majorLutNames:Major A", {{"colorPaletteAOptions", 2}}, "Major",
         "g_majorLutNames", "Major A"},
        {"print stock with contrast bypassed", "g_printLutNames:Kodak Vision Color Print 2383",
         {{"printContrastToggle", 1}}, "Print Stock", "g_printLutNames", "Kodak Vision Color Print 2383"},
        {"contrast bypassed", "g_contrastLUTs:L1", {{"printContrastToggle", 1}}, nullptr, nullptr, nullptr},
        {"print bypassed", "g_printLutNames:Kodak Vision Color Print 2383", {{"printToggle", 1}}, nullptr, nullptr,
         nullptr},
        {"stock of the chosen palette with the negative bypassed", "g_majorLutNames:Major A",
         {{"colorPaletteAOptions", 2}, {"negativeToggle", 1}}, nullptr, nullptr, nullptr},
        {"post-processing off", "g_postProcessLUT:ENR", {}, nullptr, nullptr, nullptr},
        {"stock of a palette not chosen", "g_majorLutNames:Major A", {}, nullptr, nullptr, nullptr},
        {"table no choice shows", "g_unknownTable:Anything", {}, nullptr, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ParamValues project = c.more;
        project["choiceMatchParam"] = std::string(kVersionLine) + c.line + "\n";
        testhost::HostEffect &instance = open(project);
        if (c.choiceLabel) {
            const std::string look = quoted(c.look);
            const std::size_t logged = logLinesWith({c.table, look});
            EXPECT_FALSE(passesThrough(instance)) << "the render must run to say why it fails";
            EXPECT_EQ(render(instance), kOfxStatFailed);
            EXPECT_EQ(logLinesWith({c.table, look}), logged + 1);
            EXPECT_EQ(instance.persistentMessage.type, kOfxMessageError);
            const std::string &text = instance.persistentMessage.text;
            EXPECT_NE(text.find(look), std::string::npos) << text;
            EXPECT_NE(text.find("Picking another option in " + quoted(c.choiceLabel) + " clears this"),
                      std::string::npos)
                << text;
        } else {
            EXPECT_EQ(render(instance), kOfxStatOK);
            EXPECT_EQ(instance.persistentMessage.text, "");
        }
        EXPECT_NE(savedState(instance).find(c.line + "\n"), std::string::npos) << savedState(instance);
    }
}

// The project opened where the library is missing: its output,
// contrast and print looks are all gone, and without them the instance would
// pass the source through as if it were the graded frame. The log and the
// message name every look the frame reads, so the user does not fix one to
// meet the next.
TEST_F(SavedLookTest, AProjectWhoseLooksAreAllMissingNeitherPassesThroughNorRenders)
{
    const std::string state = std::string(kVersionLine) + "g_contrastLUTs:L1\n"
                                                          "g_outProfileLUTs:REC709\n"
                                                          "g_printLutNames:Kodak Vision Color Print 2383\n";
    testhost::HostEffect &instance = open({{"choiceMatchParam", state}});
    const std::string looks[] = {quoted("L1"), quoted("REC709"), quoted("Kodak Vision Color Print 2383")};
    const std::size_t logged = logLinesWith({looks[0], looks[1], looks[2]});
    EXPECT_FALSE(passesThrough(instance));
    EXPECT_EQ(render(instance), kOfxStatFailed);
    EXPECT_EQ(logLinesWith({looks[0], looks[1], looks[2], "Contrast Option", "Output Profile", "Print Stock"}),
              logged + 1);
    const std::string &text = instance.persistentMessage.text;
    for (const std::string &named : {looks[0] + " in " + quoted("Contrast Option"),
                                     looks[1] + " in " + quoted("Output Profile"),
                                     looks[2] + " in " + quoted("Print Stock")})
        EXPECT_NE(text.find(named), std::string::npos) << named << " in: " << text;
    EXPECT_EQ(savedState(instance), state);
}

// After a failed frame the user bypasses the stage. The bypass alone settles
// nothing; the next frame, whether the host renders it or passes the source
// through, reads no missing look and leaves no message behind.
TEST_F(SavedLookTest, TheNextFrameAfterABypassClearsTheMessage)
{
    struct Case {
        const char *what;
        ParamValues grade;
        bool identity;
    };
    const Case cases[] = {
        {"graded frame", {{"gainB", 0.5}}, false},
        {"frame passed through", {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ParamValues project = c.grade;
        project["choiceMatchParam"] = std::string(kVersionLine) + "g_contrastLUTs:L1\n";
        testhost::HostEffect &instance = open(project);
        ASSERT_EQ(render(instance), kOfxStatFailed);
        ASSERT_EQ(plugin->userEdit(instance, "printContrastToggle", 1), kOfxStatOK);
        EXPECT_NE(instance.persistentMessage.text, "");
        EXPECT_EQ(passesThrough(instance), c.identity);
        if (!c.identity) {
            EXPECT_EQ(render(instance), kOfxStatOK);
        }
        EXPECT_EQ(instance.persistentMessage.text, "");
    }
}

// Back on a machine whose library holds the look, the state selects it and
// renders the frame the option itself gives; the reader's tolerance of
// carriage returns, extra colons and unknown tables is unchanged.
TEST_F(SavedLookTest, APresentLookRendersAsTheOptionItNames)
{
    withSampleLibrary();
    const ParamValues graded{{"contrastIntensity", 1.0}};
    ParamValues chosen = graded;
    chosen["contrastOptions"] = kL1Option;
    const std::vector<float> ungraded = renderedFrame(open(graded));
    const std::vector<float> reference = renderedFrame(open(chosen));
    ASSERT_NE(reference, ungraded) << "the contrast look must change the frame";

    struct Case {
        const char *what;
        std::string lines;
        std::string keptLine;
    };
    const Case cases[] = {
        {"line feeds", "g_contrastLUTs:L1\n", ""},
        {"carriage returns", "g_contrastLUTs:L1\r\n", ""},
        {"two colons", "g_contrastLUTs:L:1\n", ""},
        {"unknown table beside it", "g_unknownTable:Anything\ng_contrastLUTs:L1\n", "g_unknownTable:Anything\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ParamValues project = graded;
        project["choiceMatchParam"] = std::string(kVersionLine) + c.lines;
        testhost::HostEffect &instance = open(project);
        EXPECT_EQ(option(instance, "contrastOptions"), kL1Option);
        EXPECT_EQ(renderedFrame(instance), reference);
        EXPECT_EQ(instance.persistentMessage.text, "");
        const std::string saved = savedState(instance);
        EXPECT_NE(saved.find("g_contrastLUTs:L1\n"), std::string::npos) << saved;
        if (!c.keptLine.empty()) {
            EXPECT_NE(saved.find(c.keptLine), std::string::npos) << saved;
        }
    }
}

// The look is missing from a library that has other contrast looks: the
// choice waits on its placeholder instead of the option the host restored,
// which here is another look. Only the user's pick in that choice settles
// the saved line.
TEST_F(SavedLookTest, PickingAnotherOptionRendersAndDropsTheLine)
{
    withSampleLibrary();
    const std::string lost = "g_contrastLUTs:Lost Contrast";
    testhost::HostEffect &instance = open({{"contrastIntensity", 1.0},
                                           {"contrastOptions", kL1Option},
                                           {"choiceMatchParam", std::string(kVersionLine) + lost + "\n"}});
    EXPECT_EQ(option(instance, "contrastOptions"), 0);
    EXPECT_EQ(render(instance), kOfxStatFailed);

    struct Change {
        const char *what;
        testhost::ParamChange change;
    };
    const Change notPicks[] = {
        {"another parameter", {"contrastIntensity", kOfxChangeUserEdited, 0}},
        {"the time moved", {"contrastOptions", kOfxChangeTime, 0}},
        {"the plug-in set it", {"contrastOptions", kOfxChangePluginEdited, 0}},
    };
    for (const Change &c : notPicks) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(plugin->notifyChange(instance, c.change), kOfxStatOK);
        EXPECT_EQ(render(instance), kOfxStatFailed);
        EXPECT_NE(instance.persistentMessage.text, "");
        EXPECT_NE(savedState(instance).find(lost + "\n"), std::string::npos);
    }

    ASSERT_EQ(plugin->userEdit(instance, "contrastOptions", kL1Option), kOfxStatOK);
    EXPECT_EQ(instance.persistentMessage.text, "");
    const std::vector<float> picked = renderedFrame(instance);
    const std::string saved = savedState(instance);
    EXPECT_NE(saved.find("\ng_contrastLUTs:L1\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("Lost Contrast"), std::string::npos) << saved;
    EXPECT_EQ(picked, renderedFrame(open({{"contrastIntensity", 1.0}, {"contrastOptions", kL1Option}})));
}

// A host without persistent messages still hears of the failure through the
// status, and the log names the look.
TEST_F(SavedLookTest, AHostWithoutMessagesGetsTheFailureAndTheLogLine)
{
    config.omittedSuites = {kOfxMessageSuite};
    BundleTest::SetUp();
    testhost::HostEffect &instance = open({{"choiceMatchParam", std::string(kVersionLine) + "g_contrastLUTs:L1\n"}});
    EXPECT_EQ(render(instance), kOfxStatFailed);
    EXPECT_EQ(instance.persistentMessage.text, "");
    EXPECT_EQ(logLinesWith({"g_contrastLUTs", quoted("L1")}), 1u);
}

} // namespace
