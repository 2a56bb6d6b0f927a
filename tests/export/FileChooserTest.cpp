#include "DialogDriver.h"
#include "DialogFixture.h"
#include "NoDisplay.h"

#include "sources/FileChooser.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace TintoraBeta2;

namespace {

const std::string kPrompt = "Specify a .cube file to save current settings as a 3D LUT to";

class FileChooserTest : public DialogFixture
{
protected:
    std::string saveDialog(const PluginParams& params, const std::string& name)
    {
        return getFilename(true, params, 33, folder.path().string(), name, "cube", kPrompt);
    }
};

TEST_F(FileChooserTest, SaveDialogProposesTheLooksNameAndReturnsTheTypedOne)
{
    DialogDriver driver([&](GtkFileChooserDialog* dialog) {
        EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "Save File");
        EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(dialog)), GTK_FILE_CHOOSER_ACTION_SAVE);
        EXPECT_EQ(currentFolder(dialog), folder.path().string());
        EXPECT_EQ(currentName(dialog), "Untitled-33");
        EXPECT_EQ(filterNames(dialog), std::vector<std::string>{"*.cube"});
        EXPECT_EQ(extraText(dialog), kPrompt);
        acceptName(dialog, "graded look");
    });
    EXPECT_EQ(saveDialog(PluginParams{}, ""), (folder / "graded look").string());
    EXPECT_TRUE(driver.answered());
    EXPECT_TRUE(fileChooserDialogs().empty()) << "the dialog must be gone when the call returns";
}

TEST_F(FileChooserTest, SaveDialogProposesAGivenName)
{
    PluginParams params;
    params.idtName = "Camera A";
    DialogDriver driver([&](GtkFileChooserDialog* dialog) {
        EXPECT_EQ(currentName(dialog), "given");
        acceptName(dialog, "given");
    });
    EXPECT_EQ(saveDialog(params, "given"), (folder / "given").string());
}

// A look's or a LUT's name is proposed as a file of the dialog's folder: what
// no file name can hold is replaced, and a name of dots gives way to the
// look's default name.
TEST_F(FileChooserTest, SaveDialogProposesANameThatIsAFileOfItsFolder)
{
    PluginParams params;
    params.idtName = "Day/Night";
    const struct
    {
        const char* given;
        const char* proposed;
    } rows[] = {
        {"Day/Night", "Day_Night"},
        {"Tab\tand\x7f", "Tab_and_"},
        {"..", "Day_Night-33"},
        {"", "Day_Night-33"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.given);
        std::string proposed, wouldSave;
        DialogDriver driver([&](GtkFileChooserDialog* dialog) {
            proposed = currentName(dialog);
            wouldSave = chosenFile(dialog);
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
        });
        EXPECT_EQ(saveDialog(params, row.given), (folder / row.proposed).string());
        EXPECT_EQ(proposed, row.proposed);
        EXPECT_EQ(wouldSave, (folder / row.proposed).string());
    }
}

// The export folder does not exist on most machines: the dialog then opens
// in the nearest folder above it that does.
TEST_F(FileChooserTest, MissingStartFolderOpensItsNearestExistingParent)
{
    DialogDriver driver([&](GtkFileChooserDialog* dialog) {
        EXPECT_EQ(currentFolder(dialog), folder.path().string());
        acceptName(dialog, "look");
    });
    EXPECT_EQ(getFilename(true, PluginParams{}, 33, (folder / "LUT/Tintora").string(), "", "cube", kPrompt),
              (folder / "look").string());
}

// An existing file is replaced without a question: the save goes through.
TEST_F(FileChooserTest, SaveDialogAcceptsAnExistingFile)
{
    std::ofstream(folder / "old.cube") << "old";
    DialogDriver driver([&](GtkFileChooserDialog* dialog) { acceptName(dialog, "old.cube"); });
    EXPECT_EQ(saveDialog(PluginParams{}, ""), (folder / "old.cube").string());
}

TEST_F(FileChooserTest, CancelledOrClosedDialogAnswersNothing)
{
    for (const GtkResponseType response : {GTK_RESPONSE_CANCEL, GTK_RESPONSE_DELETE_EVENT}) {
        SCOPED_TRACE(response);
        DialogDriver driver([&](GtkFileChooserDialog* dialog) {
            gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), "typed but not saved");
            gtk_dialog_response(GTK_DIALOG(dialog), response);
        });
        EXPECT_EQ(saveDialog(PluginParams{}, ""), "");
        EXPECT_TRUE(driver.answered());
        EXPECT_TRUE(fileChooserDialogs().empty());
    }
}

TEST_F(FileChooserTest, OpenDialogReturnsTheChosenFile)
{
    // The dialog selects its first file by itself; the chosen one is not it.
    std::ofstream(folder / "another.x01") << "<x01Doc/>";
    const std::string look = (folder / "look.x01").string();
    std::ofstream(look) << "<x01Doc/>";
    DialogDriver driver(
        [&](GtkFileChooserDialog* dialog) {
            EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "Open File");
            EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(dialog)), GTK_FILE_CHOOSER_ACTION_OPEN);
            EXPECT_EQ(filterNames(dialog), std::vector<std::string>{"*.x01"});
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
        },
        [&](GtkFileChooserDialog* dialog) { return selects(dialog, look); });
    EXPECT_EQ(getFilename(false, PluginParams{}, 0, folder.path().string(), "", "x01", "Choose a look"), look);
    EXPECT_TRUE(driver.answered());
}

// The host's locale decides how it reads and prints numbers; a dialog must
// leave it as it was, however often GTK is started.
TEST_F(FileChooserTest, DialogsLeaveTheProcessLocaleAlone)
{
    const std::string before = processLocale();
    for (int run = 0; run < 2; ++run) {
        DialogDriver driver([](GtkFileChooserDialog* dialog) { acceptName(dialog, "look"); });
        EXPECT_NE(saveDialog(PluginParams{}, ""), "");
    }
    EXPECT_EQ(processLocale(), before);
}

// A LUT name from a look document may hold any bytes; GTK shows only UTF-8.
TEST_F(FileChooserTest, InvalidUtf8InTheProposedNameIsReplaced)
{
    PluginParams params;
    params.printName = "Print \xff\xfe";
    DialogDriver driver([&](GtkFileChooserDialog* dialog) {
        const std::string name = currentName(dialog);
        EXPECT_TRUE(g_utf8_validate(name.c_str(), -1, nullptr)) << name;
        EXPECT_EQ(name.rfind("Print_", 0), 0u) << name;
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    });
    EXPECT_EQ(saveDialog(params, ""), "");
    EXPECT_TRUE(driver.answered());
}

// Without a display GTK cannot start; the host process must live on.
TEST_F(FileChooserTest, NoDisplayIsLoggedAndAnswersNothing)
{
    removeDisplay();
    EXPECT_EQ(saveDialog(PluginParams{}, ""), "");
    EXPECT_EQ(getFilename(false, PluginParams{}, 0, folder.path().string(), "", "x01", ""), "");
    EXPECT_NE(pluginLogText().find("[error] Cannot open a dialog: GTK found no display"), std::string::npos) << pluginLogText();
    EXPECT_EQ(processLocale(), "C");
}

// A bundle whose dialog module is missing (a partial copy) still runs: its
// dialogs answer as cancelled and the log says why.
TEST_F(FileChooserTest, MissingDialogModuleIsLoggedAndAnswersNothing)
{
    g_pluginPath = folder.path().string();
    EXPECT_EQ(saveDialog(PluginParams{}, ""), "");
    const std::string expected = "[error] Cannot open a dialog: cannot load the dialog module: " +
                                 (folder / "Contents/Linux-x86-64/ShadeforgeDialogs.so").string();
    EXPECT_NE(pluginLogText().find(expected), std::string::npos) << pluginLogText();
}

} // namespace
