#pragma once

#include "sources/dialogs/ExControl.h"

#include <gtk/gtk.h>

#include <string>

namespace TintoraBeta2 {

// The GtkBuilder definition of the export window; the window's top-level
// object is "exportWindow".
extern std::string exportWindow;

// The small modal window in which the user describes a look before it is
// exported: a name, a note, categories and tags. One object serves one
// export: construct it over the caller's four strings, call DoModal once.
class ExportWindow {
public:
    ExportWindow(std::string* name, std::string* note, std::string* categories, std::string* tags);
    virtual ~ExportWindow() = default;
    ExportWindow(const ExportWindow&) = delete;
    ExportWindow& operator=(const ExportWindow&) = delete;

    // Shows the window and runs a nested GTK main loop until it closes.
    // Answers 1 after OK, which has written the four texts to the caller's
    // strings (the categories and tags views open with sample sentences that
    // come back as they are unless the user changes them). Answers 0 after
    // Cancel or a close, which leave the caller's strings alone, and when
    // GTK cannot start or the definition does not load (the builder's error
    // printed to standard error; no window stays).
    int DoModal();

    void OnBnClickedAccept();
    void OnBnClickedCancel();

private:
    static void acceptClicked_s(GtkButton* button, gpointer window);
    static void cancelClicked_s(GtkButton* button, gpointer window);

    std::string* name_;
    std::string* note_;
    std::string* categories_;
    std::string* tags_;
    GtkWidget* window_ = nullptr;
    int result_ = 0;
    ExControl okButton_;
    ExControl cancelButton_;
    ExControl nameView_;
    ExControl noteView_;
    ExControl categoriesView_;
    ExControl tagsView_;
};

} // namespace TintoraBeta2
