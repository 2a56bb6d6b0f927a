/*
 * Drives the modal export window with a WindowDriver that finds the built window, acts on it, and
 * checks what DoModal returns and what it leaves in the four strings. Texts starts each string
 * with a caller's value, so a test can tell whether the window wrote it. The fixture copies the
 * exportWindow definition when it is constructed and puts it back in TearDown, so the test that
 * swaps in a broken definition leaves the later tests untouched.
 */
#include "DialogFixture.h"
#include "NoDisplay.h"
#include "WindowDriver.h"

#include "sources/dialogs/ExportWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace TintoraBeta2;

namespace {

const std::string kCategoriesSample = "A comma seperated list of categories";
const std::string kTagsSample = "A comma seperated list of tags";

struct Texts
{
    std::string name = "caller's name";
    std::string note = "caller's note";
    std::string categories = "caller's categories";
    std::string tags = "caller's tags";
};

class ExportWindowTest : public DialogFixture
{
protected:
    // Restores the definition that the load-failure test overwrites. Without this, every test
    // after that one would build from the broken definition.
    void TearDown() override { exportWindow = definition; }

    // Hands the window pointers to the caller's four strings. These tests expect 1 from DoModal on
    // OK, and 0 on Cancel, on close, on a failed load and with no display.
    int describe(Texts& texts)
    {
        ExportWindow window(&texts.name, &texts.note, &texts.categories, &texts.tags);
        return window.DoModal();
    }

    // Initialised when the fixture is constructed, so it holds the definition before any test body
    // changes exportWindow.
    const std::string definition = exportWindow;
};

// Returns true so that the driver counts the window as answered, as every other handler in this
// file does after it responds.
bool pressOk(GtkWindow* window)
{
    click(window, "btnOK");
    return true;
}

// The expected type, position and size request of one built child. The type is held as a GType
// getter function and called only when the row is checked, since GTK registers types at run time.
struct ChildRow
{
    const char* id;
    GType (*type)();
    int x, y, width, height;
};

TEST_F(ExportWindowTest, WindowIsBuiltFromTheDefinition)
{
    WindowDriver driver("export window", findBuiltWindow("exportWindow"), [](GtkWindow* window) {
        EXPECT_STREQ(gtk_window_get_title(window), "Export Voduveru");
        EXPECT_TRUE(gtk_window_get_modal(window));
        EXPECT_FALSE(gtk_window_get_resizable(window));
        EXPECT_EQ(gtk_window_get_type_hint(window), GDK_WINDOW_TYPE_HINT_DIALOG);
        int width = 0, height = 0;
        gtk_widget_get_size_request(GTK_WIDGET(window), &width, &height);
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, 320);

        // x and y are child properties of the widget's parent container; width and height are size
        // requests, not allocated sizes.
        const ChildRow rows[] = {
            {"nameField", gtk_text_view_get_type, 112, 60, 534, 28},
            {"btnOK", gtk_button_get_type, 382, 266, 100, 34},
            {"btnCancel", gtk_button_get_type, 200, 266, 104, 34},
            {"noteField", gtk_text_view_get_type, 112, 110, 534, 28},
            {"categoriesField", gtk_text_view_get_type, 112, 160, 534, 28},
            {"tagsField", gtk_text_view_get_type, 112, 210, 534, 28},
            {"descLabel", gtk_label_get_type, 20, 20, 360, 28},
            {"nameLbl", gtk_label_get_type, 20, 60, 40, 20},
            {"noteLbl", gtk_label_get_type, 20, 110, 40, 20},
            {"ctgLbl", gtk_label_get_type, 20, 160, 40, 20},
            {"tagLbl", gtk_label_get_type, 20, 210, 40, 20},
        };
        for (const ChildRow& row : rows) {
            SCOPED_TRACE(row.id);
            GtkWidget* child = builtChild(window, row.id);
            EXPECT_NE(child, nullptr);
            // Skips the rest of the checks so a missing child is recorded once and is never passed
            // to GTK as null.
            if (child == nullptr)
                continue;
            EXPECT_EQ(G_OBJECT_TYPE(child), row.type());
            EXPECT_TRUE(gtk_widget_get_visible(child));
            int x = 0, y = 0;
            gtk_container_child_get(GTK_CONTAINER(gtk_widget_get_parent(child)), child, "x", &x, "y", &y, nullptr);
            EXPECT_EQ(x, row.x);
            EXPECT_EQ(y, row.y);
            gtk_widget_get_size_request(child, &width, &height);
            EXPECT_EQ(width, row.width);
            EXPECT_EQ(height, row.height);
        }

        const struct
        {
            const char* id;
            const char* text;
        } texts[] = {
            {"btnOK", "OK"},
            {"btnCancel", "Cancel"},
            {"descLabel", "Please enter the description of exported Show Look"},
            {"nameLbl", "Name:"},
            {"noteLbl", "Note:"},
            {"ctgLbl", "Categories:"},
            {"tagLbl", "Tags:"},
        };
        for (const auto& row : texts) {
            GtkWidget* child = builtChild(window, row.id);
            // A button shows its label and a label shows its text, so each row is read through the
            // getter that matches its widget.
            const char* shown = GTK_IS_BUTTON(child) ? gtk_button_get_label(GTK_BUTTON(child))
                                                     : gtk_label_get_text(GTK_LABEL(child));
            EXPECT_STREQ(shown, row.text) << row.id;
        }
        // Widget names are checked exactly as the definition spells them.
        EXPECT_STREQ(gtk_widget_get_name(builtChild(window, "descLabel")), "desctiption");
        EXPECT_STREQ(gtk_widget_get_name(builtChild(window, "ctgLbl")), "noteLabel");

        EXPECT_EQ(gtk_window_get_focus(window), builtChild(window, "nameField"));
        EXPECT_EQ(gtk_window_get_default_widget(window), builtChild(window, "btnOK"));
        // Categories and tags open holding the sample sentences in overwrite mode, while name and
        // note open empty.
        const struct
        {
            const char* id;
            std::string text;
            bool overwrite;
        } views[] = {
            {"nameField", "", false},
            {"noteField", "", false},
            {"categoriesField", kCategoriesSample, true},
            {"tagsField", kTagsSample, true},
        };
        for (const auto& view : views) {
            GtkWidget* child = builtChild(window, view.id);
            EXPECT_EQ(viewText(child), view.text) << view.id;
            EXPECT_EQ(gtk_text_view_get_overwrite(GTK_TEXT_VIEW(child)), view.overwrite) << view.id;
        }
        // Cancelling lets DoModal return; the test expects 0 from it below.
        click(window, "btnCancel");
        return true;
    });
    Texts texts;
    EXPECT_EQ(describe(texts), 0);
    EXPECT_TRUE(driver.answered());
}

// Pressing OK without typing hands back the sample sentences as if the user had typed them, and
// the window is destroyed before describe returns.
TEST_F(ExportWindowTest, OkWithoutTypingGivesEmptyNameAndNoteAndTheSampleSentences)
{
    WindowDriver driver("export window", findBuiltWindow("exportWindow"), pressOk);
    Texts texts;
    EXPECT_EQ(describe(texts), 1);
    EXPECT_TRUE(driver.answered());
    EXPECT_EQ(texts.name, "");
    EXPECT_EQ(texts.note, "");
    EXPECT_EQ(texts.categories, kCategoriesSample);
    EXPECT_EQ(texts.tags, kTagsSample);
    EXPECT_EQ(builtWindow("exportWindow"), nullptr) << "the window must be gone when the call returns";
}

TEST_F(ExportWindowTest, OkGivesWhatTheUserTyped)
{
    WindowDriver driver("export window", findBuiltWindow("exportWindow"), [](GtkWindow* window) {
        const struct
        {
            const char* id;
            const char* typed;
        } typing[] = {
            {"nameField", "Warm Night"}, {"noteField", "für Szene 4"}, {"categoriesField", "film,warm"}, {"tagsField", ""}};
        for (const auto& row : typing)
            type(window, row.id, row.typed);
        return pressOk(window);
    });
    Texts texts;
    EXPECT_EQ(describe(texts), 1);
    EXPECT_EQ(texts.name, "Warm Night");
    EXPECT_EQ(texts.note, "für Szene 4");
    EXPECT_EQ(texts.categories, "film,warm");
    EXPECT_EQ(texts.tags, "");
}

TEST_F(ExportWindowTest, CancelOrCloseGivesZeroAndLeavesTheCallersTexts)
{
    const struct
    {
        const char* how;
        void (*close)(GtkWindow*);
    } answers[] = {
        {"Cancel", [](GtkWindow* window) { click(window, "btnCancel"); }},
        {"window closed", [](GtkWindow* window) { gtk_window_close(window); }},
    };
    // The same checks run for both ways of dismissing the window. Anything typed before dismissal
    // must not reach the caller's strings.
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.how);
        WindowDriver driver("export window", findBuiltWindow("exportWindow"), [&](GtkWindow* window) {
            type(window, "nameField", "typed but not kept");
            answer.close(window);
            return true;
        });
        Texts texts;
        EXPECT_EQ(describe(texts), 0);
        EXPECT_TRUE(driver.answered());
        // A fresh Texts gives the caller's values that each string started with.
        EXPECT_EQ(texts.name, Texts{}.name);
        EXPECT_EQ(texts.note, Texts{}.note);
        EXPECT_EQ(texts.categories, Texts{}.categories);
        EXPECT_EQ(texts.tags, Texts{}.tags);
        EXPECT_EQ(builtWindow("exportWindow"), nullptr);
    }
}

// The definition breaks after its window: the window it made must not stay.
TEST_F(ExportWindowTest, DefinitionThatFailsToLoadPrintsTheErrorAndShowsNoWindow)
{
    // The window is declared visible and parses before its unknown child class fails the load. The
    // test then checks that no such window is left.
    exportWindow = "<interface><object class=\"GtkWindow\" id=\"exportWindow\">"
                   "<property name=\"visible\">True</property><child><object class=\"NoSuchWidget\"/></child>"
                   "</object></interface>";
    testing::internal::CaptureStderr();
    Texts texts;
    EXPECT_EQ(describe(texts), 0);
    const std::string printed = testing::internal::GetCapturedStderr();
    // rfind at position 0 returns 0 only when the captured output starts with the prefix.
    EXPECT_EQ(printed.rfind("Error loading window: ", 0), 0u) << printed;
    EXPECT_NE(printed.find("NoSuchWidget"), std::string::npos) << printed;
    EXPECT_EQ(builtWindow("exportWindow"), nullptr);
    EXPECT_EQ(texts.name, Texts{}.name);
}

TEST_F(ExportWindowTest, NoDisplayGivesZeroWithoutAWindow)
{
    // With no display, DoModal must return 0. The locale must remain "C" even though SetUp asked
    // for C.UTF-8 in the environment, which shows the process locale was never switched.
    removeDisplay();
    Texts texts;
    EXPECT_EQ(describe(texts), 0);
    EXPECT_EQ(texts.categories, Texts{}.categories);
    EXPECT_EQ(processLocale(), "C");
}

} // namespace
