/*
 * Rejects text made only of dots, then replaces each unfit character with "_".
 */
#include "sources/FileNameFromText.h"

#include <algorithm>

namespace TintoraBeta2 {

namespace {

bool unfitForAFileName(char c)
{
    // The cast keeps UTF-8 bytes (0x80 and up) above 0x20, so accented names survive unchanged.
    const auto byte = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f;
}

} // namespace

std::string fileNameFromText(const std::string& text)
{
    if (std::all_of(text.begin(), text.end(), [](char c) { return c == '.'; }))
        return {};
    std::string name = text;
    std::replace_if(name.begin(), name.end(), unfitForAFileName, '_');
    return name;
}

} // namespace TintoraBeta2
