/*
 * Checks getDefaultFilename against a table. The non-empty idt, contrast, negative, print and
 * output names are joined with '-' in that order and the size is appended; when every name is
 * empty the result is 'Untitled-' plus the size. Spaces, tabs, slashes and backslashes inside a
 * name become '_'.
 */
#include "sources/DefaultFilename.h"

#include <gtest/gtest.h>

using namespace TintoraBeta2;

namespace {

struct NameCase
{
    const char* idt;
    const char* contrast;
    const char* negative;
    const char* print;
    const char* output;
    int size;
    const char* expected;
};

const NameCase kNameCases[] = {
    {"", "", "", "", "", 33, "Untitled-33"},
    {"", "", "", "", "", 65, "Untitled-65"},
    {"Camera A", "", "", "", "", 33, "Camera_A-33"},
    {"Cam", "Soft", "Neg", "Print", "Rec709", 65, "Cam-Soft-Neg-Print-Rec709-65"},
    {"Cam", "", "Neg", "", "", 33, "Cam-Neg-33"},
    {"", "", "", "", "Rec 709", 33, "Rec_709-33"},
    {"", "", "", "Print", "", 33, "Print-33"},
    // Only one trailing "-" goes, even when it belongs to the output's name.
    {"", "", "", "", "Out-", 33, "Out-33"},
    {"../../etc/x", "", "", "", "", 33, ".._.._etc_x-33"},
    {"Cam\tA\\B", "", "", "", "", 65, "Cam_A_B-65"},
};

TEST(DefaultFilenameTest, JoinsTheChosenLutNamesAndTheSize)
{
    for (const NameCase& row : kNameCases) {
        // A fresh PluginParams for each row, so no name from an earlier row remains.
        PluginParams params;
        params.idtName = row.idt;
        params.contrastName = row.contrast;
        params.negativeName = row.negative;
        params.printName = row.print;
        params.outputName = row.output;
        EXPECT_EQ(getDefaultFilename(params, row.size), row.expected) << row.expected;
    }
}

} // namespace
