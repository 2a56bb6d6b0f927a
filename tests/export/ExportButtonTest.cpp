#include "DialogDriver.h"
#include "InstanceWithDialogs.h"

#include "TempDir.h"
#include "shared/LUTLoader.h"
#include "tests/sources/InstanceFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <sys/mount.h>

namespace fs = std::filesystem;

namespace {

// The export buttons of a live instance, pressed as a user presses them.
class ExportButtonTest : public InstanceWithDialogs {
protected:
    // Presses the button and types path into the save dialog that opens.
    OfxStatus pressAndSaveAs(const std::string &button, const std::string &path)
    {
        DialogDriver driver([&](GtkFileChooserDialog *dialog) { acceptName(dialog, path); });
        const OfxStatus status = plugin->pressButton(*instance, button);
        EXPECT_TRUE(driver.answered()) << button;
        return status;
    }
};

TEST_F(ExportButtonTest, EachButtonWritesItsLatticeSize)
{
    ASSERT_EQ(edit("gainB", 0.5), kOfxStatOK);
    const struct {
        const char *button;
        unsigned size;
    } rows[] = {{"export33LUTButton", 33}, {"export65LUTButton", 65}};
    for (const auto &row : rows) {
        const fs::path chosen = folder / row.button;
        ASSERT_EQ(pressAndSaveAs(row.button, chosen.string()), kOfxStatOK);
        LUTLoader written;
        ASSERT_TRUE(written.load(chosen.string() + ".cube")) << row.button;
        EXPECT_EQ(written.getDimensions(), row.size) << row.button;
    }
}

TEST_F(ExportButtonTest, CancellingWritesNothingAndIsNoFailure)
{
    DialogDriver driver([](GtkFileChooserDialog *dialog) { gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL); });
    EXPECT_EQ(plugin->pressButton(*instance, "export33LUTButton"), kOfxStatOK);
    EXPECT_TRUE(driver.answered());
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

// The save dialog falls back to the nearest existing parent of a missing
// folder, so the export folder must exist for the dialog to show it: /opt is
// replaced by an empty one, private to this test's mount namespace.
TEST_F(ExportButtonTest, ButtonsOpenTheSaveDialogInTheTintoraLUTFolder)
{
    ASSERT_STREQ(std::getenv("SHADEFORGE_ISOLATED"), "1") << "the test needs a private mount namespace";
    ASSERT_EQ(::mount("shadeforge-test", "/opt", "tmpfs", 0, "mode=0755"), 0) << std::strerror(errno);
    fs::create_directories("/opt/resolve/LUT/Tintora");
    for (const char *button : {"export33LUTButton", "export65LUTButton"}) {
        std::string shownFolder;
        DialogDriver driver([&](GtkFileChooserDialog *dialog) {
            shownFolder = currentFolder(dialog);
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        });
        EXPECT_EQ(plugin->pressButton(*instance, button), kOfxStatOK);
        EXPECT_TRUE(driver.answered()) << button;
        EXPECT_EQ(shownFolder, "/opt/resolve/LUT/Tintora") << button;
    }
}

// /proc takes no new files, not even from root.
TEST_F(ExportButtonTest, FailedWriteFailsThePress)
{
    EXPECT_EQ(pressAndSaveAs("export33LUTButton", "/proc/look"), kOfxStatFailed);
    EXPECT_FALSE(fs::exists("/proc/look.cube"));
}

} // namespace
