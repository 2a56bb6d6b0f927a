#pragma once

#include <gtk/gtk.h>

#include <string>

namespace TintoraBeta2 {

// One widget of the export window, bound after the window is built: reads
// and writes the whole text of a text view.
class ExControl {
public:
    void setWindow(GtkWidget* widget) { widget_ = widget; }
    // The view's whole text, hidden characters left out.
    void GetWindowText(std::string& text) const;
    void SetWindowText(std::string text);

private:
    GtkTextBuffer* buffer() const;

    GtkWidget* widget_ = nullptr;
};

} // namespace TintoraBeta2
