/*
 * Checks the vexa path helpers. These cover to_string giving the native text, the noexcept parent
 * and file-name accessors that use nullopt where the part is empty, and exists_noexcept. That last
 * one follows links and turns every lookup error into false.
 */
#include "Util/PathHelpers.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(PathHelpers, ToStringIsTheNativeText)
{
    EXPECT_EQ(vexa::to_string(fs::path("/a/b/look.x01")), "/a/b/look.x01");
    EXPECT_EQ(vexa::to_string(fs::path("rel/../x")), "rel/../x");
    EXPECT_EQ(vexa::to_string(fs::path()), "");
}

TEST(PathHelpers, ParentAndFileNameParts)
{
    struct Row {
        const char *path;
        std::optional<fs::path> parent;
        std::optional<fs::path> filename;
    };
    // A bare name has no parent. A trailing slash leaves a parent and no file name. The root is
    // its own parent.
    const Row rows[] = {
        {"file.x01", std::nullopt, fs::path("file.x01")},
        {"/a/b/file.x01", fs::path("/a/b"), fs::path("file.x01")},
        {"/a/b/", fs::path("/a/b"), std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"/", fs::path("/"), std::nullopt},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(vexa::parent_path_noexcept(row.path), row.parent) << row.path;
        EXPECT_EQ(vexa::filename_noexcept(row.path), row.filename) << row.path;
    }
}

TEST(PathHelpers, ExistsFollowsLinksAndNeverThrows)
{
    const TempDir temp;
    const fs::path file = temp.path() / "file";
    std::ofstream(file) << "x";
    fs::create_symlink(file, temp.path() / "good-link");
    fs::create_symlink(temp.path() / "missing", temp.path() / "dangling-link");

    EXPECT_TRUE(vexa::exists_noexcept(temp.path()));
    EXPECT_TRUE(vexa::exists_noexcept(file));
    EXPECT_TRUE(vexa::exists_noexcept(temp.path() / "good-link"));
    // A dangling link counts as absent, because the check follows links to their target.
    EXPECT_FALSE(vexa::exists_noexcept(temp.path() / "dangling-link"));
    EXPECT_FALSE(vexa::exists_noexcept(temp.path() / "missing"));
    // A lookup error, such as a path below a file or a 5000-character path, gives false instead of
    // throwing.
    EXPECT_FALSE(vexa::exists_noexcept(file / "below-a-file"));
    EXPECT_FALSE(vexa::exists_noexcept(fs::path(std::string(5000, 'n'))));
}

} // namespace
