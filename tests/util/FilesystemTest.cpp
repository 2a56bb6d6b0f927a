/*
 * Checks the vexa filesystem helpers against a fresh temporary directory for each test. Covered
 * are kind queries that follow symbolic links, folder creation and removal, file removal, strict
 * ancestry and unique file names. Each TEST_F gets its own fixture, so its own TempDir, and the
 * helper `at` places every relative name inside that directory, so no test sees another's files.
 * Results are cross-checked with std::filesystem calls on the same paths.
 */
#include "Util/Filesystem.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// The ofstream is a temporary, so it is flushed and closed at the end of this statement, and the
// file is whole before the caller's next line runs.
void writeFile(const fs::path &path)
{
    std::ofstream(path) << "content";
}

class FilesystemTest : public testing::Test {
protected:
    // Joins a relative name under this test's directory. For example, at("a/b") becomes
    // temp.path()/"a/b". No folder is created by this.
    fs::path at(const char *relative) const { return temp.path() / relative; }
    TempDir temp;
};

TEST_F(FilesystemTest, KindsFollowLinks)
{
    fs::create_directory(at("dir"));
    writeFile(at("file"));
    fs::create_directory_symlink(at("dir"), at("dir-link"));
    fs::create_symlink(at("file"), at("file-link"));
    // Points at a name that is never created, so following this link finds nothing.
    fs::create_symlink(at("missing"), at("dangling"));

    struct Row {
        const char *name;
        bool folder, file;
    };
    // Links report the kind of their target. A dangling link and an absent name are neither a
    // folder nor a file, and neither case throws.
    const Row rows[] = {{"dir", true, false},      {"file", false, true},     {"dir-link", true, false},
                        {"file-link", false, true}, {"dangling", false, false}, {"missing", false, false}};
    for (const Row &row : rows) {
        EXPECT_EQ(vexa::is_folder(at(row.name)), row.folder) << row.name;
        EXPECT_EQ(vexa::is_file(at(row.name)), row.file) << row.name;
    }
}

TEST_F(FilesystemTest, KindQueryThatCannotTellReportsTheError)
{
    // The two links point at each other, so resolving either one loops until the kernel gives up.
    // The kind query then throws instead of answering false.
    fs::create_symlink(at("ping"), at("pong"));
    fs::create_symlink(at("pong"), at("ping"));
    EXPECT_THROW(vexa::is_file(at("ping")), fs::filesystem_error);
    // One 300-character name is longer than the usual 255-byte limit for a single name, so the
    // status lookup itself fails.
    EXPECT_THROW(vexa::is_folder(temp.path() / std::string(300, 'n')), fs::filesystem_error);
}

TEST_F(FilesystemTest, CreateFolder)
{
    writeFile(at("file"));
    // An existing regular file is reported as false and is left as it was.
    EXPECT_FALSE(vexa::create_folder(at("file")));
    EXPECT_TRUE(fs::is_regular_file(at("file")));

    EXPECT_TRUE(vexa::create_folder(at("new")));
    EXPECT_TRUE(fs::is_directory(at("new")));
    writeFile(at("new/inside"));
    // Unlike create_folders, create_folder answers true for a folder that already exists, and it
    // keeps that folder's contents.
    EXPECT_TRUE(vexa::create_folder(at("new")));
    EXPECT_TRUE(fs::exists(at("new/inside")));

    // Only one level is made: a missing parent throws, and nothing is left behind.
    EXPECT_THROW(vexa::create_folder(at("no-parent/child")), fs::filesystem_error);
    EXPECT_FALSE(fs::exists(at("no-parent")));
}

TEST_F(FilesystemTest, CreateFolders)
{
    EXPECT_TRUE(vexa::create_folders(at("a/b/c")));
    EXPECT_TRUE(fs::is_directory(at("a/b/c")));
    // create_folders answers false when every level already exists, so its result means "something
    // was created".
    EXPECT_FALSE(vexa::create_folders(at("a/b/c")));
    writeFile(at("plain"));
    // A path that goes below a regular file cannot become a folder, so the call throws.
    EXPECT_THROW(vexa::create_folders(at("plain/x")), fs::filesystem_error);
}

TEST_F(FilesystemTest, RemoveFolderOnlyTakesFolders)
{
    fs::create_directories(at("tree/sub"));
    writeFile(at("tree/sub/file"));
    writeFile(at("file"));

    // A file and a missing path both give false with nothing touched. A folder that still holds a
    // subfolder and a file is removed whole.
    EXPECT_FALSE(vexa::remove_folder(at("file")));
    EXPECT_TRUE(fs::exists(at("file")));
    EXPECT_FALSE(vexa::remove_folder(at("missing")));
    EXPECT_TRUE(vexa::remove_folder(at("tree")));
    EXPECT_FALSE(fs::exists(at("tree")));
}

TEST_F(FilesystemTest, RemoveFolderThroughALinkKeepsTheTarget)
{
    fs::create_directory(at("target"));
    writeFile(at("target/keep"));
    fs::create_directory_symlink(at("target"), at("link"));
    // Only the link goes, not its target. symlink_status is needed because plain exists would
    // follow the removed link.
    EXPECT_TRUE(vexa::remove_folder(at("link")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(at("link"))));
    EXPECT_TRUE(fs::exists(at("target/keep")));
}

TEST_F(FilesystemTest, RemoveFileOnlyTakesFiles)
{
    fs::create_directory(at("dir"));
    writeFile(at("file"));
    // This mirrors remove_folder: a folder or a missing name gives false, and only a regular file
    // is removed.
    EXPECT_FALSE(vexa::remove_file(at("dir")));
    EXPECT_TRUE(fs::is_directory(at("dir")));
    EXPECT_FALSE(vexa::remove_file(at("missing")));
    EXPECT_TRUE(vexa::remove_file(at("file")));
    EXPECT_FALSE(fs::exists(at("file")));
}

TEST_F(FilesystemTest, IsAncestorTable)
{
    fs::create_directories(at("a/b/c"));
    fs::create_directories(at("a/bc/d"));
    writeFile(at("a/file"));
    fs::create_directory_symlink(at("a"), at("link-to-a"));

    struct Row {
        fs::path ancestor, path;
        bool expected;
    };
    // Ancestry is strict and goes by whole components, not by text prefixes, so a/b is not an
    // ancestor of a/bc/d. Links and ".." are resolved first. So a/b/.. is a, an ancestor of
    // a/bc/d, while a/b/c/.. is a/b itself, which gives false. An absent ancestor gives false here
    // without throwing.
    const Row rows[] = {
        {at("a"), at("a/b/c"), true},
        {at("a"), at("a"), false},
        {at("a/b"), at("a"), false},
        {at("a/b"), at("a/bc/d"), false},
        {at("a/bc"), at("a/bc/d"), true},
        {"/", at("a"), true},
        {"/", "/", false},
        {at("link-to-a"), at("a/b/c"), true},
        {at("a"), at("link-to-a/b"), true},
        {at("a/b/.."), at("a/bc/d"), true},
        {at("a/b"), at("a/b/c/.."), false},
        {at("a/file"), at("a/file"), false},
        {at("missing"), at("missing/x"), false},
    };
    for (const Row &row : rows)
        EXPECT_EQ(vexa::is_ancestor(row.ancestor, row.path), row.expected) << row.ancestor << " of " << row.path;
}

TEST_F(FilesystemTest, IsAncestorOfAMissingPathReportsTheError)
{
    fs::create_directory(at("a"));
    // An absent path under an existing ancestor throws rather than answering false.
    EXPECT_THROW(vexa::is_ancestor(at("a"), at("a/missing")), fs::filesystem_error);
}

TEST_F(FilesystemTest, UniqueFileNames)
{
    fs::create_directory(at("d"));
    // A free name comes back unchanged. A taken one gets _N before its last extension, counting up
    // from 1 to the first free number: a.txt, then a_1.txt, then a_2.txt.
    EXPECT_EQ(vexa::create_unique_file_name2(at("d/a.txt")), at("d/a.txt"));
    writeFile(at("d/a.txt"));
    EXPECT_EQ(vexa::create_unique_file_name2(at("d/a.txt")), at("d/a_1.txt"));
    writeFile(at("d/a_1.txt"));
    EXPECT_EQ(vexa::create_unique_file_name2(at("d/a.txt")), at("d/a_2.txt"));

    struct Row {
        const char *taken;
        const char *expected;
    };
    // Only the last extension is kept after the number (archive.tar_1.gz). A name with no
    // extension, or one that only starts with a dot, gets the number at its end.
    const Row rows[] = {
        {"d/archive.tar.gz", "d/archive.tar_1.gz"},
        {"d/notes", "d/notes_1"},
        {"d/.profile", "d/.profile_1"},
    };
    for (const Row &row : rows) {
        writeFile(at(row.taken));
        EXPECT_EQ(vexa::create_unique_file_name2(at(row.taken)), at(row.expected)) << row.taken;
    }
}

TEST_F(FilesystemTest, UniqueFileNameCountsFoldersAndDanglingLinksAsTaken)
{
    fs::create_directory(at("look.x01"));
    fs::create_symlink(at("elsewhere"), at("look_1.x01"));
    // A folder takes look.x01 and a dangling link takes look_1.x01, so both count as used and the
    // answer is _2. The call only picks a name and creates nothing.
    EXPECT_EQ(vexa::create_unique_file_name2(at("look.x01")), at("look_2.x01"));
    EXPECT_FALSE(fs::exists(at("look_2.x01")));
}

} // namespace
