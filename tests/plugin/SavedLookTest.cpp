#include "SavedLookFixture.h"

namespace {

using testhost::ParamValues;

class SavedLookTest : public SavedLookFixture {};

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

// The error is one sentence whether it names one missing look, two or
// more: each look with its choice, then the choices a pick settles.
TEST_F(SavedLookTest, TheErrorReadsWholeForOneMissingLookAndForSeveral)
{
    struct Case {
        const char *what;
        std::string lines;
        std::string message;
    };
    const Case cases[] = {
        {"one look", "g_contrastLUTs:Lost Contrast\n",
         "This project chose a look that is not in this machine's look library: \"Lost Contrast\" in \"Contrast "
         "Option\". Picking another option in \"Contrast Option\" clears this."},
        {"two looks", "g_contrastLUTs:Lost Contrast\ng_printLutNames:Lost Print\n",
         "This project chose looks that are not in this machine's look library: \"Lost Contrast\" in \"Contrast "
         "Option\" and \"Lost Print\" in \"Print Stock\". Picking another option in \"Contrast Option\" and "
         "\"Print Stock\" clears this."},
        {"three looks", "g_contrastLUTs:Lost Contrast\ng_outProfileLUTs:Lost Output\ng_printLutNames:Lost Print\n",
         "This project chose looks that are not in this machine's look library: \"Lost Contrast\" in \"Contrast "
         "Option\", \"Lost Output\" in \"Output Profile\" and \"Lost Print\" in \"Print Stock\". Picking another "
         "option in \"Contrast Option\", \"Output Profile\" and \"Print Stock\" clears this."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testhost::HostEffect &instance = open({{"choiceMatchParam", kVersionLine + c.lines}});
        EXPECT_EQ(render(instance), kOfxStatFailed);
        EXPECT_EQ(instance.persistentMessage.type, kOfxMessageError);
        EXPECT_EQ(instance.persistentMessage.text, c.message);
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
