#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vexa {

// Cuts text at every character that occurs in separators and drops the
// separators; no empty pieces come back. With no separators at all every
// character becomes a piece of its own. The views point into text.
std::vector<std::string_view> SplitByAnyChar(std::string_view text, std::string_view separators);

// Same length and the same bytes after tolower.
bool CompareCaseInsensitive(const std::string &a, const std::string &b);

// Replaces every occurrence of what by with, left to right; inserted text is
// never searched again. An empty what leaves the text as it is.
std::string ReplaceChars(std::string text, const std::string &what, const std::string &with);

// Turns "%XY" (two hexadecimal digits) into that byte. A percent sign that
// does not start such a triple is dropped; "+" stays as it is.
std::string URLDecode(const std::string &text);

} // namespace vexa
