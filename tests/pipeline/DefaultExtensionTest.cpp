/*
 * Runs withDefaultExtension over a table of paths: a bare name gets '.' and the extension, a name
 * that already ends in an extension of any case or spelling keeps it, and a trailing dot or a
 * leading-dot name like '.cube' still gets one.
 */
#include "sources/DefaultExtension.h"

#include <gtest/gtest.h>

using namespace TintoraBeta2;

namespace {

struct ExtensionCase
{
    const char* path;
    const char* extension;
    const char* expected;
};

// '/luts/v1.2/look' comes back unchanged, so a dot inside a folder name also stops the append.
const ExtensionCase kExtensionCases[] = {
    {"/luts/look", "cube", "/luts/look.cube"},
    {"/luts/look.", "cube", "/luts/look..cube"},
    {"/luts/look.cube", "cube", "/luts/look.cube"},
    {"/luts/look.txt", "cube", "/luts/look.txt"},
    {"/luts/look.CUBE", "cube", "/luts/look.CUBE"},
    {"/luts/v1.2/look", "cube", "/luts/v1.2/look"},
    {".cube", "cube", ".cube.cube"},
    {".", "cube", "..cube"},
    {"", "cube", ".cube"},
    {"look", "x01", "look.x01"},
    {"/docs/look.x01", "x01", "/docs/look.x01"},
};

TEST(DefaultExtensionTest, AppendsOnlyWhenTheLastDotMarksNoExtension)
{
    for (const ExtensionCase& row : kExtensionCases)
        EXPECT_EQ(withDefaultExtension(row.path, row.extension), row.expected) << row.path << " + " << row.extension;
}

} // namespace
