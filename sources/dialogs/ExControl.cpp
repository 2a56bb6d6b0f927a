/*
 * Reads and writes the whole text of the text view a control is bound to, through that view's
 * buffer.
 */
#include "sources/dialogs/ExControl.h"

#include "sources/dialogs/GlibPointers.h"

namespace TintoraBeta2 {

GtkTextBuffer* ExControl::buffer() const
{
    return gtk_text_view_get_buffer(GTK_TEXT_VIEW(widget_));
}

void ExControl::GetWindowText(std::string& text) const
{
    GtkTextIter start;
    GtkTextIter end;
    // The bounds span the whole buffer; FALSE below leaves hidden characters out of the copy.
    gtk_text_buffer_get_bounds(buffer(), &start, &end);
    const GlibText whole(gtk_text_buffer_get_text(buffer(), &start, &end, FALSE));
    text = whole.get();
}

void ExControl::SetWindowText(std::string text)
{
    // A length of -1 tells GTK the text ends at its NUL.
    gtk_text_buffer_set_text(buffer(), text.c_str(), -1);
}

} // namespace TintoraBeta2
