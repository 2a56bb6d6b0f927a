/*
 * Drives a hosted instance's look-document buttons by arming a window or dialog driver before each
 * press, so that the windows the press opens are answered by callbacks; after the press it checks
 * that each driver answered. It also snapshots the instance's parameter values and reads an
 * exported document back for comparison.
 */
#include "LookDocumentUser.h"

#include "DialogDriver.h"
#include "WindowDriver.h"

#include <gtest/gtest.h>

#include <utility>
#include <variant>

OfxStatus pressExportX01(testhost::HostedPlugin& plugin, testhost::HostEffect& instance, const std::string& path,
                         const LookDescription& description, std::string* proposedName, double time)
{
    // The callback types into each described field and then clicks OK; returning true counts the
    // window as answered.
    WindowDriver window("export window", findBuiltWindow("exportWindow"), [&](GtkWindow* shown) {
        // A field the description leaves out keeps what the window shows.
        for (const auto& [view, text] : {std::pair{"nameField", description.name}, {"noteField", description.note},
                                         {"categoriesField", description.categories}, {"tagsField", description.tags}})
            if (text != nullptr)
                type(shown, view, text);
        click(shown, "btnOK");
        return true;
    });
    // The save dialog must be titled "Save File" and offer only the *.x01 filter; the proposed
    // name is captured before path replaces it.
    DialogDriver save([&](GtkFileChooserDialog* dialog) {
        EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "Save File");
        EXPECT_EQ(filterNames(dialog), std::vector<std::string>{"*.x01"});
        if (proposedName)
            *proposedName = currentName(dialog);
        acceptName(dialog, path);
    });
    // The drivers must exist before the press, since it opens the windows they answer.
    const OfxStatus status = plugin.pressButton(instance, "exportX01", time);
    EXPECT_TRUE(window.answered());
    EXPECT_TRUE(save.answered());
    return status;
}

OfxStatus pressImportX01(testhost::HostedPlugin& plugin, testhost::HostEffect& instance, const std::string& path,
                         const std::function<void()>& picked)
{
    WindowDriver open("open dialog", findFileChooser(), [&](GtkWindow* dialog) {
        EXPECT_STREQ(gtk_window_get_title(dialog), "Open File");
        // If the file cannot be picked, the callback returns false and does not call picked.
        if (!pickFile(dialog, path))
            return false;
        if (picked)
            picked();
        return true;
    });
    const OfxStatus status = plugin.pressButton(instance, "importX01");
    EXPECT_TRUE(open.answered());
    return status;
}

std::map<std::string, testhost::PropertyStore::Value> paramValues(const testhost::HostEffect& instance)
{
    std::map<std::string, testhost::PropertyStore::Value> all;
    for (const auto& param : instance.params.params())
        if (param->valueType())
            all[param->name()] = param->valueAt(0);
    return all;
}

vexa::X01Doc readDocument(const std::filesystem::path& path)
{
    auto read = vexa::X01Doc::fromFile(path, path, false);
    // fromFile yields the document or an error string; an error is recorded as a test failure
    // naming the path.
    if (auto* error = std::get_if<std::string>(&read))
        ADD_FAILURE() << path << ": " << *error;
    return std::get<vexa::X01Doc>(std::move(read));
}
