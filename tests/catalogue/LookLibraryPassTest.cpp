#include "LookLibraryFiles.h"

#include "shared/CatalogueMatch.h"
#include "shared/LUTCatalogue.h"
#include "shared/Logger.h"
#include "tests/looks/CapturedLog.h"

#include "FifoWait.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The library lies under the private install root of this process; the
// shared logger writes into a string.
class LookLibraryTest : public testing::Test {
protected:
    void SetUp() override
    {
        library = lookLibrary();
        glLog::s_logger = spdlog::default_logger();
    }
    void TearDown() override { glLog::s_logger.reset(); }

    void addLook(const std::string &relative, const std::string &name, const std::string &categories = "",
                 const std::string &moreElements = "")
    {
        writeLookDocument(library / relative, name, "UID-" + name, categories, moreElements);
    }

    static const LUT *row(const std::string &table, const std::string &key)
    {
        const auto rows = g_lutCategories.find(table);
        if (rows == g_lutCategories.end())
            return nullptr;
        const auto found = rows->second.find(key);
        return found == rows->second.end() ? nullptr : &found->second;
    }

    static bool inCatalogue(const std::string &key)
    {
        return std::ranges::any_of(g_lutCategories, [&key](const auto &table) { return table.second.contains(key); });
    }

    static std::optional<std::string> notFoundCategory(const std::string &name)
    {
        for (const auto &[category, lookName] : g_notFoundX01s) {
            if (lookName == name)
                return category;
        }
        return std::nullopt;
    }

    CapturedLog log;
    fs::path library;
};

// Where one look of the library ends up: a catalogue table, the list of
// unplaced looks (with this category), or nowhere at all.
struct LookCase {
    const char *file;
    const char *name;
    const char *categories;
    const char *table;            // catalogue table, or null
    const char *notFoundCategory; // category in g_notFoundX01s, or null
};

const LookCase kLookCases[] = {
    {"ODT/Upper Extension.X01", "Upper Extension", "", nullptr, nullptr},
    {"ODT/.Hidden Look.x01", "Hidden Look", "", nullptr, nullptr},
    {"ODT/.x01", "Dot Only", "", nullptr, nullptr},
    {"ODT/Notes.txt", "Text File", "", nullptr, nullptr},
    {"Show_Looks/Top Show.x01", "Top Show", "", nullptr, nullptr},
    {"ODT/Show_Looks/Deep Show.x01", "Deep Show", "", nullptr, nullptr},
    {"IDT/cameras/gamut_limit/Deep Gamut.x01", "Deep Gamut", "", nullptr, nullptr},
    {"IDT/.cache/Cached.x01", "Cached", "", nullptr, nullptr},
    {"IDT/cameras/Deep Camera.x01", "Deep Camera", "", "g_idtProfileLUTs", nullptr},
    {"Loose Look.x01", "Loose Look", "", nullptr, "Loose Look.x01"},
    {"shadeforge_negative_gamut/No Palette.x01", "No Palette", "", nullptr, "shadeforge_negative_gamut"},
    {"shadeforge_negative_gamut/Palette Major.x01", "Palette Major", "Major,Minor", "g_majorLutNames", nullptr},
    {"shadeforge_negative_gamut/Palette Lower.x01", "Palette Lower", "major", nullptr,
     "shadeforge_negative_gamut.major"},
    {"shadeforge_negative_gamut/Palette Belarin.x01", "Palette Belarin", "Belarin", "g_belarinNames", nullptr},
    {"shadeforge_negative_gamut/Palette Lumarin.x01", "Palette Lumarin", "Lumarin", "g_photoStockLutNames", nullptr},
    {"shadeforge_negative_gamut/New Negative.x01", "New Negative", "Negative", "g_negativeLutNames", nullptr},
    {"shadeforge_negative_gamut/Kodak 5213 Rev2.x01", "Kodak 5213 Rev2", "Negative", "g_negativeGEN2LutNames",
     nullptr},
    {"shadeforge_negative_gamut.Minor/Full Category Folder.x01", "Full Category Folder", "", "g_minorLutNames",
     nullptr},
    {"IDT/My Camera.x01", "My Camera", "", "g_idtProfileLUTs", nullptr},
    {"IDT/Select Camera.x01", "Select Camera", "", "g_idtProfileLUTs", nullptr},
    {"IDT/Arri LogC.x01", "Arri LogC", "", "g_idtProfileLUTs", nullptr},
    {"shadeforge_postprocess/FPE.x01", "FPE", "", "g_postProcessLUT", nullptr},
    {"shadeforge_print_gamut/Fuji CP 3510.x01", "Fuji CP 3510", "", "g_printLutNames", nullptr},
    {"Unknown Folder/Stray.x01", "Stray", "Major", nullptr, "Unknown Folder.Major"},
};

TEST_F(LookLibraryTest, EachLookLandsInTheTableItsFolderAndCategorySelect)
{
    for (const LookCase &look : kLookCases)
        addLook(look.file, look.name, look.categories);

    matchLUTs();

    for (const LookCase &look : kLookCases) {
        SCOPED_TRACE(look.file);
        if (look.table) {
            const LUT *found = row(look.table, look.name);
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->file, library / look.file);
            EXPECT_EQ(found->uid, std::string("UID-") + look.name);
            EXPECT_EQ(found->name, normalize(look.name));
        } else {
            EXPECT_FALSE(inCatalogue(look.name));
        }
        EXPECT_EQ(notFoundCategory(look.name), look.notFoundCategory ? std::optional<std::string>(look.notFoundCategory)
                                                                     : std::nullopt);
    }
    // Filling a built-in row records the pair's category; a new look, its folder.
    EXPECT_EQ(g_lutMatches.at("ArriLogC").at("g_idtProfileLUTs").category, "IDT");
    EXPECT_EQ(g_lutMatches.at("Kodak5213Rev2").at("g_negativeGEN2LutNames").category,
              "shadeforge_negative_gamut.Negative");
    EXPECT_EQ(g_lutMatches.at("NewNegative").at("g_negativeLutNames").category, "shadeforge_negative_gamut");
}

// The folder decides between the tables that list a name; a folder whose
// table does not list it adds it there.
TEST_F(LookLibraryTest, OneNameFillsTheRowOfEachFolder)
{
    writeLookDocument(library / "IDT/sRGB.x01", "sRGB", "UID-IDT");
    writeLookDocument(library / "ODT/sRGB.x01", "sRGB", "UID-ODT");
    writeLookDocument(library / "shadeforge_contrast/sRGB.x01", "sRGB", "UID-CONTRAST");

    matchLUTs();

    EXPECT_EQ(row("g_idtProfileLUTs", "sRGB")->uid, "UID-IDT");
    EXPECT_EQ(row("g_outProfileLUTs", "sRGB")->uid, "UID-ODT");
    EXPECT_EQ(row("g_contrastLUTs", "sRGB")->uid, "UID-CONTRAST");
    EXPECT_EQ(g_lutMatches.at("sRGB").at("g_contrastLUTs").category, "shadeforge_contrast");
    EXPECT_TRUE(g_notFoundX01s.empty());
}

// The export window writes categories into every look. In the folders whose
// table needs no category the folder alone places the look, whether it
// fills a built-in row or adds a new one.
TEST_F(LookLibraryTest, CategoriesKeepALookInItsFoldersTable)
{
    const struct {
        const char *file;
        const char *name;
        const char *table;
    } looks[] = {
        {"IDT/sRGB.x01", "sRGB", "g_idtProfileLUTs"},
        {"IDT/Exported Camera.x01", "Exported Camera", "g_idtProfileLUTs"},
        {"ODT/REC709.x01", "REC709", "g_outProfileLUTs"},
        {"ODT/Exported Display.x01", "Exported Display", "g_outProfileLUTs"},
        {"shadeforge_contrast/Exported Contrast.x01", "Exported Contrast", "g_contrastLUTs"},
        {"shadeforge_print_gamut/Exported Print.x01", "Exported Print", "g_printLutNames"},
        {"shadeforge_postprocess/FPE.x01", "FPE", "g_postProcessLUT"},
        {"shadeforge_postprocess/Exported Post.x01", "Exported Post", "g_postProcessLUT"},
    };
    for (const auto &look : looks)
        addLook(look.file, look.name, "Film,Night");

    matchLUTs();

    for (const auto &look : looks) {
        SCOPED_TRACE(look.file);
        const LUT *found = row(look.table, look.name);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->uid, std::string("UID-") + look.name);
    }
    EXPECT_TRUE(g_notFoundX01s.empty());
}

// Names that normalise to the same letters, case aside, share one row: the
// first look the walk meets keeps it and the other is dropped.
TEST_F(LookLibraryTest, SecondLookOfANameIsDropped)
{
    writeLookDocument(library / "ODT/a.x01", "REC709", "UID-A");
    writeLookDocument(library / "ODT/b.x01", "rec 709", "UID-B");
    writeLookDocument(library / "ODT/c.x01", "Mine", "UID-C");
    writeLookDocument(library / "ODT/d.x01", "MINE!", "UID-D");

    matchLUTs();

    const LUTRows &output = g_lutCategories.at("g_outProfileLUTs");
    EXPECT_EQ(output.size(), 2u);
    EXPECT_NE(output.contains("REC709"), output.contains("rec 709"));
    EXPECT_NE(output.contains("Mine"), output.contains("MINE!"));
    EXPECT_TRUE(g_notFoundX01s.empty());
}

TEST_F(LookLibraryTest, LookWithoutUIDGetsAFreshOne)
{
    writeLookDocument(library / "ODT/No Uid.x01", "No Uid", std::nullopt);

    matchLUTs();

    const LUT *found = row("g_outProfileLUTs", "No Uid");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->uid.size(), 36u);
}

// Only the metadata is read: a LUT element that would fail a full read, or
// that claims a vast lattice, costs nothing and keeps the look.
TEST_F(LookLibraryTest, LUTElementsAreNotReadDuringTheMatch)
{
    addLook("ODT/Broken LUT.x01", "Broken LUT", "", "<XLK3><XL_ND>3</XL_ND><XL_S>33</XL_S><XL_C>1</XL_C></XLK3>\n");
    addLook("ODT/Vast LUT.x01", "Vast LUT", "",
            "<XLK3><XL_ND>3</XL_ND><XL_S>2147483647</XL_S><XL_C>3</XL_C><XL_LD>/Td6WFoAAATm1rRG</XL_LD></XLK3>\n");

    matchLUTs();

    EXPECT_NE(row("g_outProfileLUTs", "Broken LUT"), nullptr);
    EXPECT_NE(row("g_outProfileLUTs", "Vast LUT"), nullptr);
    EXPECT_EQ(log.text().find("LUT"), std::string::npos) << log.text();
}

struct UnreadableCase {
    const char *file;
    const char *content;
    const char *reason;
};

TEST_F(LookLibraryTest, UnreadableDocumentIsLoggedAndSkipped)
{
    const UnreadableCase cases[] = {
        {"ODT/Empty.x01", "", "XML_ERROR_EMPTY_DOCUMENT"},
        {"ODT/Mismatched.x01", "<x01Doc><NAME>Mismatched</NOTE></x01Doc>", "XML_ERROR_MISMATCHED_ELEMENT"},
        {"ODT/Other Root.x01", "<look><NAME>Other Root</NAME></look>", "No <x01Doc> element."},
        {"ODT/Bad Intent.x01", "<x01Doc><NAME>Bad Intent</NAME><INTENT>7</INTENT></x01Doc>",
         "XML_ERROR_PARSING_ELEMENT"},
    };
    fs::create_directories(library / "ODT");
    for (const UnreadableCase &c : cases)
        std::ofstream(library / c.file) << c.content;
    // Read, it would block the host's load action for good.
    const fs::path fifo = library / "ODT/Pipe.x01";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    addLook("ODT/Good.x01", "Good");

    auto matched = std::async(std::launch::async, [] { matchLUTs(); });
    EXPECT_TRUE(returnsWithoutAWriter(matched, fifo.string())) << "the library pass waited for a writer";
    matched.get();

    EXPECT_EQ(g_lutCategories.at("g_outProfileLUTs").size(), 1u);
    EXPECT_NE(row("g_outProfileLUTs", "Good"), nullptr);
    EXPECT_TRUE(g_notFoundX01s.empty());
    const std::string text = log.text();
    for (const UnreadableCase &c : cases) {
        const std::string lines = "[error] Unable to open and parse x01: " + (library / c.file).string() +
                                  "\n[error] Reason: " + c.reason + "\n";
        EXPECT_NE(text.find(lines), std::string::npos) << lines << "in\n" << text;
    }
    EXPECT_NE(text.find("[error] Unable to open and parse x01: " + fifo.string() +
                        "\n[error] Reason: XML_ERROR_FILE_READ_ERROR\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(std::ranges::count(text, '\n'), 2 * (std::ssize(cases) + 1)) << text;
}

} // namespace

namespace {

// What a run that ended by an exception leaves is gone over again: expected
// rows are emptied and refilled, looks it added keep their records, and the
// looks that fit nowhere are listed once more.
TEST_F(LookLibraryTest, RunAfterAnInterruptedOneRecordsTheLibraryAgain)
{
    addLook("IDT/Arri LogC.x01", "Arri LogC");
    addLook("IDT/My Camera.x01", "My Camera");
    addLook("Loose.x01", "Loose");
    g_lutMatches["ArriLogC"]["g_idtProfileLUTs"] = {"/old/arri.x01", "IDT", "UID-OLD", "Arri LogC"};
    g_lutMatches["MyCamera"]["g_idtProfileLUTs"] = {library / "IDT/My Camera.x01", "IDT", "UID-EARLIER", "My Camera"};
    g_notFoundX01s = {{"Loose.x01", "Loose"}};

    matchLUTs();

    EXPECT_EQ(row("g_idtProfileLUTs", "Arri LogC")->uid, "UID-Arri LogC");
    EXPECT_EQ(row("g_idtProfileLUTs", "My Camera")->uid, "UID-EARLIER");
    EXPECT_EQ(g_notFoundX01s.size(), 2u);
}

// A link back up the walk is not walked again; a link to a folder elsewhere
// is; a link to nothing is an unreadable look.
TEST_F(LookLibraryTest, LinksToFoldersAreFollowedOnceAndCyclesEnd)
{
    TempDir elsewhere;
    writeLookDocument(elsewhere / "Linked Look.x01", "Linked Look", "UID-LINKED");
    addLook("IDT/Camera One.x01", "Camera One");
    fs::create_symlink(library / "IDT", library / "IDT" / "Back Up");
    fs::create_symlink(library, library / "IDT" / "Library Again");
    fs::create_symlink(elsewhere.path(), library / "ODT");
    fs::create_symlink(library / "missing.x01", library / "IDT" / "Dangling.x01");

    matchLUTs();

    const LUT *camera = row("g_idtProfileLUTs", "Camera One");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->file, library / "IDT/Camera One.x01");
    const LUT *linked = row("g_outProfileLUTs", "Linked Look");
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->file, library / "ODT/Linked Look.x01");
    EXPECT_TRUE(g_notFoundX01s.empty());
    EXPECT_EQ(log.text(), "[error] Unable to open and parse x01: " + (library / "IDT/Dangling.x01").string() +
                              "\n[error] Reason: Failed to open file\n");
}

// A link to itself has no type to tell; the rest of its folder still counts.
TEST_F(LookLibraryTest, EntryWithoutReadableTypeIsLoggedAndTheFolderGoesOn)
{
    addLook("IDT/Camera One.x01", "Camera One");
    fs::create_symlink(library / "IDT/Self", library / "IDT/Self");
    addLook("IDT/Camera Two.x01", "Camera Two");

    matchLUTs();

    EXPECT_EQ(g_lutCategories.at("g_idtProfileLUTs").size(), 2u);
    EXPECT_NE(log.text().find("[error] Unable to read look library folder " + (library / "IDT/Self").string() +
                              ": Too many levels of symbolic links"),
              std::string::npos)
        << log.text();
}

// Cases that fail for root as well: something else stands where a folder of
// the tree should be. The match completes with the placeholders only, and
// the next load action, once the library is there, matches again.
TEST(LookLibraryUnreadable, MatchCompletesWithoutTheLibrarySaysWhyAndRunsAgainLater)
{
    const struct {
        const char *fileInstead;
        const char *logged;
    } cases[] = {
        {"/usr/local/TintoraAi/vexa-shared/Tintora_X01s",
         "[error] Unable to read look library folder /usr/local/TintoraAi/vexa-shared/Tintora_X01s: Not a directory"},
        {"/usr/local/TintoraAi/vexa-shared",
         "[error] Unable to find the look library folder: filesystem error: cannot create directories: Not a "
         "directory [/usr/local/TintoraAi/vexa-shared/Tintora_X01s]"},
    };
    requireIsolatedTree();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fileInstead);
        EXPECT_EXIT(
            {
                CapturedLog log;
                glLog::s_logger = spdlog::default_logger();
                fs::create_directories(fs::path(c.fileInstead).parent_path());
                std::ofstream(c.fileInstead) << "not a folder";
                matchLUTs();
                const bool placeholdersOnly = !g_matched && g_lutCategories.size() == 1 &&
                                              g_lutCategories.contains("g_negativeOptions") &&
                                              g_paletteAOptionsArray.size() == 6;
                const bool logged = log.text() == c.logged + std::string("\n");
                std::fprintf(stderr, "%s", log.text().c_str());

                fs::remove(c.fileInstead);
                writeLookDocument(lookLibrary() / "ODT/Later.x01", "Later", "UID-LATER");
                matchLUTs();
                const bool matchedLater = g_matched && g_lutCategories.contains("g_outProfileLUTs") &&
                                          g_lutCategories.at("g_outProfileLUTs").contains("Later");
                std::exit(placeholdersOnly && logged && matchedLater ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
        fs::remove_all("/usr/local/TintoraAi");
    }
}

} // namespace
