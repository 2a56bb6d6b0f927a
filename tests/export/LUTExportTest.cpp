/*
 * Tests the LUT export from the save dialog to the file on disk. A DialogDriver answers the GTK
 * save dialog that exportLUT opens, and each test then checks the returned ExportResult, the files
 * in the fixture's temporary folder, the captured stdout and the plugin log. The written .cube is
 * loaded back with LUTLoader and compared float by float against bakeLook for the same look and
 * size. Each driver is created before exportLUT is called, so it is ready to answer the dialog
 * that the call opens.
 */
#include "DialogDriver.h"
#include "DialogFixture.h"
#include "NoDisplay.h"

#include "sources/LUTExport.h"
#include "sources/LatticeBake.h"

#include "shared/LUTLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

using namespace TintoraBeta2;

namespace {

// Every stage bypassed but gain, which scales each channel differently: a
// look whose lattice shows any mix-up of axes or entries.
PluginParams channelGainLook()
{
    // The gains 0.5, 1.0 and 0.25 differ per channel, so any swap of axes moves a known value to a
    // different entry.
    PluginParams look;
    look.gainEnabled = true;
    look.gainMaster = 1.0f;
    look.gainR = 0.5f;
    look.gainG = 1.0f;
    look.gainB = 0.25f;
    return look;
}

// Names come in directory-iteration order, which is unspecified, so callers compare a single name
// or only the count.
std::vector<std::string> filesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

class LUTExportTest : public DialogFixture
{
protected:
    // The driver lives only for this call, so each row of a table test gets its own answer, with
    // typedName accepted.
    ExportResult exportAs(const std::string& typedName, int size = 33)
    {
        DialogDriver driver([&](GtkFileChooserDialog* dialog) { acceptName(dialog, typedName); });
        const ExportResult result = exportLUT(channelGainLook(), size, folder.path().string());
        EXPECT_TRUE(driver.answered());
        return result;
    }
};

// Runs the same test for each lattice size listed below.
class LUTExportSizeTest : public LUTExportTest, public testing::WithParamInterface<int>
{};

TEST_P(LUTExportSizeTest, WritesTheBakedLookUnderTheTypedName)
{
    const int size = GetParam();
    DialogDriver driver([&](GtkFileChooserDialog* dialog) {
        EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "Save File");
        EXPECT_EQ(currentFolder(dialog), folder.path().string());
        // With no look or LUT names set, the proposal is "Untitled-" followed by the size, e.g.
        // "Untitled-65".
        EXPECT_EQ(currentName(dialog), "Untitled-" + std::to_string(size));
        EXPECT_EQ(filterNames(dialog), std::vector<std::string>{"*.cube"});
        acceptName(dialog, "look");
    });
    ASSERT_EQ(exportLUT(channelGainLook(), size, folder.path().string()), ExportResult::Written);
    // The typed "look" gains the .cube extension and is the only file in the folder.
    EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"look.cube"});

    std::string firstLine;
    // The first line of the .cube file is its size header.
    std::getline(std::ifstream(folder / "look.cube"), firstLine);
    EXPECT_EQ(firstLine, "LUT_3D_SIZE " + std::to_string(size));

    LUTLoader written;
    ASSERT_TRUE(written.load((folder / "look.cube").string()));
    ASSERT_EQ(written.getDimensions(), static_cast<std::uint32_t>(size));
    const std::vector<float> baked = bakeLook(channelGainLook(), size);
    const float* values = written.getPtr();
    // Each of the size³·3 floats (107811 for size 33) must equal the baked value.
    for (std::size_t i = 0; i < baked.size(); ++i)
        ASSERT_NEAR(values[i], baked[i], 1e-9f) << "float " << i;
    // Red runs fastest: the N-th entry is pure red at full, halved by the look.
    EXPECT_NEAR(values[3 * (size - 1)], 0.5f, 1e-9f);
    // Entry number size is red 0, green 1, blue 0, so float 3·size+1 is its green: 1/(size−1)
    // times gain 1.0, e.g. 1/32 for size 33.
    EXPECT_NEAR(values[3 * size + 1], 1.0f / static_cast<float>(size - 1), 1e-7f);
}

// Lattices of 33 and 65 points per axis.
INSTANTIATE_TEST_SUITE_P(Sizes, LUTExportSizeTest, testing::Values(33, 65));

// A name typed in the dialog and the file expected on disk.
struct TypedNameCase
{
    const char* typed;
    const char* written;
};

// The extension rule of the export, then the writer's own rule on top.
TEST_F(LUTExportTest, ChosenNamesGetTheCubeExtension)
{
    // The extension is appended, not substituted: only a name already ending in .cube keeps its
    // form, so "ends." becomes "ends..cube".
    const TypedNameCase cases[] = {
        {"plain", "plain.cube"},
        {"ends.", "ends..cube"},
        {"already.cube", "already.cube"},
        {"other.txt", "other.txt.cube"},
    };
    for (const TypedNameCase& row : cases) {
        EXPECT_EQ(exportAs(row.typed), ExportResult::Written) << row.typed;
        EXPECT_TRUE(fs::exists(folder / row.written)) << row.typed;
    }
    // Four distinct files mean that no row wrote an extra file or overwrote another row's file.
    EXPECT_EQ(filesIn(folder.path()).size(), std::size(cases));
}

TEST_F(LUTExportTest, ExistingFileIsReplaced)
{
    // A three-byte non-LUT file is in the way, yet afterwards it loads as a 33-point lattice, so
    // it was overwritten without a question.
    std::ofstream(folder / "look.cube") << "old";
    EXPECT_EQ(exportAs("look.cube"), ExportResult::Written);
    LUTLoader written;
    EXPECT_TRUE(written.load((folder / "look.cube").string()));
    EXPECT_EQ(written.getDimensions(), 33u);
}

TEST_F(LUTExportTest, CancelWritesNothingAndSaysNothing)
{
    for (const GtkResponseType response : {GTK_RESPONSE_CANCEL, GTK_RESPONSE_DELETE_EVENT}) {
        DialogDriver driver([&](GtkFileChooserDialog* dialog) {
            gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), "look");
            gtk_dialog_response(GTK_DIALOG(dialog), response);
        });
        // The writer reports failures on stdout, so a cancel must leave stdout empty.
        testing::internal::CaptureStdout();
        EXPECT_EQ(exportLUT(channelGainLook(), 33, folder.path().string()), ExportResult::Cancelled);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_TRUE(driver.answered());
    }
    // After both responses the folder stays empty and the log stays blank, because a cancel is not
    // an error.
    EXPECT_TRUE(filesIn(folder.path()).empty());
    EXPECT_EQ(pluginLogText(), "");
}

TEST_F(LUTExportTest, NoDisplayCancelsWithAnError)
{
    // With no display, the export reports Cancelled rather than a failure; only the log carries
    // the error.
    removeDisplay();
    EXPECT_EQ(exportLUT(channelGainLook(), 65, folder.path().string()), ExportResult::Cancelled);
    EXPECT_TRUE(filesIn(folder.path()).empty());
    EXPECT_NE(pluginLogText().find("[error] Cannot open a dialog: GTK found no display"), std::string::npos) << pluginLogText();
}

// /proc takes no new files, not even from root.
TEST_F(LUTExportTest, FailedWriteIsLoggedAndReported)
{
    DialogDriver driver([](GtkFileChooserDialog* dialog) { acceptName(dialog, "look"); });
    testing::internal::CaptureStdout();
    // The dialog accepts, but /proc refuses the new file, so the result is WriteFailed, distinct
    // from Cancelled, and the message appears on stdout and in the log.
    EXPECT_EQ(exportLUT(channelGainLook(), 33, "/proc"), ExportResult::WriteFailed);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not open file /proc/look.cube for writing\n");
    EXPECT_TRUE(driver.answered());
    EXPECT_FALSE(fs::exists("/proc/look.cube"));
    EXPECT_NE(pluginLogText().find("[error] Cannot write the LUT to /proc/look.cube"), std::string::npos) << pluginLogText();
}

} // namespace
