#include "sources/FileNameFromText.h"

#include <gtest/gtest.h>

using namespace TintoraBeta2;

namespace {

TEST(FileNameFromTextTest, ReplacesWhatNoFileNameCanHoldAndRefusesNamesOfDots)
{
    const struct
    {
        std::string text;
        std::string fileName;
    } rows[] = {
        {"Day/Night", "Day_Night"},
        {"/", "_"},
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"Day\\Night", "Day_Night"},
        {"Line\nbreak\ttab\rreturn", "Line_break_tab_return"},
        {std::string("\x01\x1f\x7f", 3), "___"},
        // Only dots: the folder itself, its parent, or a hidden file of no name.
        {"", ""},
        {".", ""},
        {"..", ""},
        {"...", ""},
        {"./.", "._."},
        // Fit as they are: dots beside other characters, spaces, and UTF-8,
        // whose bytes above 0x7f are no control characters.
        {".hidden", ".hidden"},
        {"Night.", "Night."},
        {"Warm Night 2", "Warm Night 2"},
        {"für Szene 4 – Nacht", "für Szene 4 – Nacht"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(fileNameFromText(row.text), row.fileName) << '"' << row.text << '"';
}

} // namespace
