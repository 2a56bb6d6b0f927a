/*
 * Checks reading look documents from files and from memory: how each field kind parses or fails,
 * structural errors and their messages, lazy and eager LUT loading, and which paths count as
 * inside a library. The fixture writes text to disk and reads it back with X01Doc::fromFile, whose
 * result is either a document or an error string. A lazily read document keeps its file path and
 * parses LUT elements only on the first call to compressedLUT or compressedPreProcessLUT, so
 * several tests rewrite, delete or replace the file between calls to see when it is consulted.
 */
#include "Shared/X01Doc.h"

#include "CapturedLog.h"
#include "FifoWait.h"
#include "TempDir.h"
#include "X01TestDocuments.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <functional>
#include <future>

#include <sys/stat.h>

namespace {

using testing::ElementsAre;
using vexa::X01Doc;
using vexa::X01DocIntent;
using namespace x01test;

// Reads text as a file in a fresh folder that is also the library root.
class X01DocReader : public testing::Test {
protected:
    // Creates any missing parent folders first, so names with subfolders work, and returns the
    // written path for fromFile.
    std::filesystem::path write(const std::string &text, const std::string &name = "look.x01")
    {
        const auto path = dir / name;
        std::filesystem::create_directories(path.parent_path());
        writeFile(path, text);
        return path;
    }

    std::variant<X01Doc, std::string> read(const std::string &text, bool lazy = true)
    {
        // Reads lazily by default, so LUT elements stay unparsed until asked for.
        return X01Doc::fromFile(write(text), dir.path(), lazy);
    }

    X01Doc readOk(const std::string &text, bool lazy = true)
    {
        auto result = read(text, lazy);
        // A failed read is recorded as a test failure; std::get then throws bad_variant_access,
        // which stops the test.
        if (const auto *error = std::get_if<std::string>(&result))
            ADD_FAILURE() << "read failed: " << *error;
        return std::get<X01Doc>(std::move(result));
    }

    TempDir dir;
};

std::string errorOf(const std::variant<X01Doc, std::string> &result)
{
    const auto *error = std::get_if<std::string>(&result);
    // Gives "no error" on success, so one string comparison covers both outcomes.
    return error ? *error : "no error";
}

TEST_F(X01DocReader, FieldKindsAndTheirErrors)
{
    // Integer fields accept hexadecimal and surrounding spaces ("0x3" reads as Reference, " 1 " as
    // Transform) but reject INTENT values outside 0..3; booleans take true in any letter case or
    // any integer with nonzero as true, so "-7" sets mwsf while "yes" cannot convert.
    struct Row {
        std::string body;
        const char *error; // nullptr: the read succeeds and check holds
        std::function<bool(const X01Doc &)> check;
    };
    // Floating fields read a leading number and ignore what follows, so " 0.25xyz" gives 0.25.
    // Optional flags and SF_BLEND never fail the read: FAV "yes" or empty stores false, and
    // unparsable blend text stores 0. Text fields keep whitespace verbatim with entities decoded,
    // and an empty element gives an empty string. Lists split on commas, drop empty pieces and
    // keep inner spaces and file order. Album cover text is base64 with a trailing newline
    // ignored. The first of two NAME elements wins, an unknown element is skipped, and an empty
    // body or a child element gives XML_NO_TEXT_NODE.
    const Row rows[] = {
        {element("INTENT", "4"), "XML_ERROR_PARSING_ELEMENT", {}},
        {element("INTENT", "-1"), "XML_ERROR_PARSING_ELEMENT", {}},
        {element("INTENT", "two"), "XML_CAN_NOT_CONVERT_TEXT", {}},
        {element("INTENT", ""), "XML_NO_TEXT_NODE", {}},
        {element("INTENT", "<b/>"), "XML_NO_TEXT_NODE", {}},
        {element("INTENT", "0x3"), nullptr, [](const X01Doc &d) { return d.intent == X01DocIntent::Reference; }},
        {element("INTENT", " 1 "), nullptr, [](const X01Doc &d) { return d.intent == X01DocIntent::Transform; }},
        {element("MWSF", "TRUE"), nullptr, [](const X01Doc &d) { return d.mwsf; }},
        {element("MWSF", "True"), nullptr, [](const X01Doc &d) { return d.mwsf; }},
        {element("MWSF", "1"), nullptr, [](const X01Doc &d) { return d.mwsf; }},
        {element("MWSF", "0x1"), nullptr, [](const X01Doc &d) { return d.mwsf; }},
        {element("MWSF", "-7"), nullptr, [](const X01Doc &d) { return d.mwsf; }},
        {element("MWSF", "false"), nullptr, [](const X01Doc &d) { return !d.mwsf; }},
        {element("MWSF", "yes"), "XML_CAN_NOT_CONVERT_TEXT", {}},
        {element("MWSF", ""), "XML_NO_TEXT_NODE", {}},
        {element("CRNCH", ""), "XML_NO_TEXT_NODE", {}},
        {element("CRNCH", "abc"), "XML_CAN_NOT_CONVERT_TEXT", {}},
        {element("CRNCH", " 0.25xyz"), nullptr, [](const X01Doc &d) { return d.params.crunchAmount == 0.25; }},
        {element("OFF_C", ""), "XML_NO_TEXT_NODE", {}},
        {element("OFF_C", "-0.5"), nullptr, [](const X01Doc &d) { return d.params.cdl.plValue.cmy.x == -0.5f; }},
        {element("FAV", "yes"), nullptr, [](const X01Doc &d) { return d.isFav == false; }},
        {element("FAV", ""), nullptr, [](const X01Doc &d) { return d.isFav == false; }},
        {element("LOCKED", "TRUE"), nullptr, [](const X01Doc &d) { return d.isLocked == true; }},
        {element("IMPORTED", "0"), nullptr, [](const X01Doc &d) { return d.isImported == false; }},
        {element("VISTOALL", "1"), nullptr, [](const X01Doc &d) { return d.projectVisibleToOther == true; }},
        {element("SF_BLEND", "abc"), nullptr, [](const X01Doc &d) { return d.sfBlend == 0.0f; }},
        {element("SF_BLEND", "0.75"), nullptr, [](const X01Doc &d) { return d.sfBlend == 0.75f; }},
        {element("NOTE", ""), nullptr, [](const X01Doc &d) { return d.note.empty(); }},
        {element("HOST", ""), nullptr, [](const X01Doc &d) { return d.hostInfo == ""; }},
        {element("LIB", "  lib\n "), nullptr, [](const X01Doc &d) { return d.library == "  lib\n "; }},
        {element("NAME", " a &amp; b "), nullptr, [](const X01Doc &d) { return d.name == " a & b "; }},
        {element("TAGS", ",a,,b ,"), nullptr,
         [](const X01Doc &d) { return d.tags == std::vector<std::string>{"a", "b "}; }},
        {element("CATS", "z,a"), nullptr,
         [](const X01Doc &d) { return d.categories == std::vector<std::string>{"z", "a"}; }},
        {element("XAK2", "YWJj\n"), nullptr,
         [](const X01Doc &d) { return d.albumCover == std::vector<std::uint8_t>{'a', 'b', 'c'}; }},
        {element("XAK2", ""), nullptr, [](const X01Doc &d) { return d.albumCover == std::vector<std::uint8_t>{}; }},
        {element("NAME", "first") + element("NAME", "second"), nullptr,
         [](const X01Doc &d) { return d.name == "first"; }},
        {element("Other", "x") + element("GLBL", "0.5") + element("MWSF", "1"), nullptr,
         [](const X01Doc &d) { return d.params.global == 0.5 && d.mwsf; }},
        {element("PP", "99"), nullptr, [](const X01Doc &d) { return d.params.pushPull == 3.0; }}, // clamped
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.body);
        const auto result = read(document(row.body));
        // Error rows expect the tinyxml2 error name as the read's message.
        if (row.error) {
            EXPECT_EQ(errorOf(result), row.error);
        } else {
            ASSERT_EQ(errorOf(result), "no error");
            EXPECT_TRUE(row.check(std::get<X01Doc>(result)));
        }
    }
}

TEST_F(X01DocReader, StructureErrors)
{
    struct Row {
        std::string text;
        const char *error;
    };
    // Empty text, a declaration alone, malformed XML, a root nested in another element and a root
    // name that differs in case each give their own message.
    const Row rows[] = {
        {"", "XML_ERROR_EMPTY_DOCUMENT"},
        {kDeclaration, "No <x01Doc> element."},
        {"<x01Doc><NAME>a</NAMEX></x01Doc>", "XML_ERROR_MISMATCHED_ELEMENT"},
        {"<x01Doc><NAME>a</NAME>", "XML_ERROR_PARSING"},
        {"<root><x01Doc/></root>", "No <x01Doc> element."},
        {"<X01DOC/>", "No <x01Doc> element."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(errorOf(read(row.text)), row.error);
    }
    // A missing file fails before parsing, while a folder opens but fails when read as a file.
    EXPECT_EQ(errorOf(X01Doc::fromFile(dir / "missing.x01", dir.path(), true)), "Failed to open file");
    EXPECT_EQ(errorOf(X01Doc::fromFile(dir.path(), dir.path(), true)), "XML_ERROR_FILE_READ_ERROR");
}

TEST_F(X01DocReader, EmptyDocumentHoldsTheDefaultsAndAFreshUid)
{
    const std::string text = document("");
    const X01Doc first = readOk(text);
    const X01Doc second = readOk(text);
    // Without a UID element each read makes its own uid.
    EXPECT_NE(first.uid, second.uid);
    EXPECT_EQ(first.uid.size(), 36u);
    EXPECT_EQ(first.name, "Untitled Show Look");
    EXPECT_EQ(first.params, vexa::SFParams());
    // filePath records the path that was read.
    EXPECT_EQ(first.filePath, dir / "look.x01");
    EXPECT_FALSE(first.hostInfo || first.isFav || first.sfBlend || first.albumCover || first.reference);
    EXPECT_FALSE(first.changed || first.isLutLook);
}

std::string lutDocument(const std::vector<std::uint8_t> &lutPayload)
{
    // The pre-process LUT always gets the valid identity payload and the main LUT the payload
    // under test; UID "doc-uid" and MWSF 1 let tests see the uid copied into preProcessUID and the
    // identity check change.
    return document(element("INTENT", "2") + element("UID", "doc-uid") + element("MWSF", "1") +
                    lutElement("XPLK3", 3, 2, 1, storedLZ4Stream(entryBytes(identityEntries()))) +
                    lutElement("XLK3", 3, 2, 1, lutPayload));
}

TEST_F(X01DocReader, EagerReadLoadsBothLUTs)
{
    const auto payload = storedLZ4Stream(entryBytes(identityEntries()));
    // An eager read, lazy false, parses both LUT elements during fromFile.
    X01Doc doc = readOk(lutDocument(payload), false);
    EXPECT_TRUE(doc.lut.loaded && doc.preProcessLut.loaded);
    ASSERT_TRUE(doc.lut.value && doc.preProcessLut.value);
    EXPECT_EQ(doc.lut.value->lutData, identityEntries());
    EXPECT_TRUE(doc.isLutLook);
    // Loading the pre-process LUT copies the document's uid into preProcessUID.
    EXPECT_EQ(doc.params.preProcessUID, "doc-uid");
    EXPECT_FALSE(doc.isDefinitelyIdentity());
}

TEST_F(X01DocReader, LazyReadLoadsEachLUTOnFirstUse)
{
    const auto payload = storedLZ4Stream(entryBytes(identityEntries()));
    X01Doc doc = readOk(lutDocument(payload));
    // A lazy read parses neither LUT, so none of the LUT-derived state is set yet.
    EXPECT_FALSE(doc.lut.loaded || doc.preProcessLut.loaded || doc.lut.value || doc.preProcessLut.value);
    EXPECT_FALSE(doc.isLutLook);
    EXPECT_FALSE(doc.params.preProcessUID);
    EXPECT_TRUE(doc.isDefinitelyIdentity()); // the pre-process LUT is still in the file

    // Loading one LUT leaves the other unloaded.
    ASSERT_TRUE(doc.compressedPreProcessLUT());
    EXPECT_TRUE(doc.preProcessLut.loaded);
    EXPECT_FALSE(doc.isDefinitelyIdentity());
    EXPECT_FALSE(doc.lut.loaded);
    const auto &lut = doc.compressedLUT();
    ASSERT_TRUE(lut);
    EXPECT_EQ(lut->lutData, identityEntries());
    EXPECT_EQ(lut->compressedData, payload);
    // Later calls return a reference to the same stored optional.
    EXPECT_EQ(&doc.compressedLUT(), &lut);
}

TEST_F(X01DocReader, LazyLUTWithABrokenElementRaisesOnce)
{
    // The XLK3 element has no XL_LD payload element.
    const std::string broken =
        document(element("XLK3", element("XL_ND", "3") + element("XL_S", "2") + element("XL_C", "1")));
    // An eager read turns the broken LUT element into a failed read with XML_ERROR_PARSING.
    EXPECT_EQ(errorOf(read(broken, false)), "XML_ERROR_PARSING");

    X01Doc doc = readOk(broken);
    // Read lazily, the same fault surfaces as a tinyxml2::XMLError thrown by the first
    // compressedLUT call.
    try {
        doc.compressedLUT();
        ADD_FAILURE() << "no error raised";
    } catch (const tinyxml2::XMLError code) {
        EXPECT_EQ(code, tinyxml2::XML_ERROR_PARSING);
    }
    // Even with a valid file in place, the LUT stays absent, because a load that threw still marks
    // it loaded.
    write(lutDocument(storedLZ4Stream(entryBytes(identityEntries()))));
    EXPECT_FALSE(doc.compressedLUT()); // not read again
    EXPECT_TRUE(doc.lut.loaded);
}

TEST_F(X01DocReader, LazyLUTBadNumbersRaiseTheirCodes)
{
    struct Row {
        const char *size;
        tinyxml2::XMLError code;
    };
    // A non-numeric size and an empty size throw different codes.
    for (const Row &row : {Row{"x", tinyxml2::XML_CAN_NOT_CONVERT_TEXT}, Row{"", tinyxml2::XML_NO_TEXT_NODE}}) {
        SCOPED_TRACE(row.size);
        X01Doc doc = readOk(document(element("XLK3", element("XL_ND", "3") + element("XL_S", row.size) +
                                                         element("XL_C", "1") + element("XL_LD", ""))));
        // The inner handler checks the code and rethrows, so EXPECT_THROW still sees the exception
        // type.
        EXPECT_THROW(
            try { doc.compressedLUT(); } catch (const tinyxml2::XMLError code) {
                EXPECT_EQ(code, row.code);
                throw;
            },
            tinyxml2::XMLError);
    }
}

TEST_F(X01DocReader, LazyLUTFollowsTheFileUntilItHasBeenLoaded)
{
    X01Doc doc = readOk(document(element("NAME", "n")));
    // With no LUT element the result is absent and the LUT is not marked loaded, so a later call
    // looks in the file again.
    EXPECT_FALSE(doc.compressedLUT());
    EXPECT_FALSE(doc.lut.loaded);

    const auto payload = storedLZ4Stream(entryBytes(identityEntries()));
    write(lutDocument(payload));
    ASSERT_TRUE(doc.compressedLUT());
    EXPECT_EQ(doc.compressedLUT()->compressedData, payload);

    // Once found, the LUT stays in memory and the file is no longer needed.
    std::filesystem::remove(dir / "look.x01");
    EXPECT_TRUE(doc.compressedLUT()); // loaded once, kept
}

TEST_F(X01DocReader, LazyLUTOfADeletedFileStaysAbsent)
{
    // Once the file is gone after a lazy read, both LUTs come back absent and loaded stays false,
    // so a file that appears later would be tried again.
    X01Doc doc = readOk(lutDocument(storedLZ4Stream(entryBytes(identityEntries()))));
    std::filesystem::remove(dir / "look.x01");
    EXPECT_FALSE(doc.compressedLUT());
    EXPECT_FALSE(doc.compressedPreProcessLUT());
    EXPECT_FALSE(doc.lut.loaded);
}

// The import dialog hands over any path the user picks, and a document's
// file may be replaced after it was listed.
TEST_F(X01DocReader, OnlyRegularFilesAreReadAndAFifoIsNotWaitedFor)
{
    // A fifo at the path must be refused as not a regular file, since opening a fifo for reading
    // blocks until a writer appears.
    const std::string fifo = dir.file("pipe.x01");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The read runs on another thread, so the test can check that it returns while nobody writes
    // to the fifo.
    auto opened = std::async(std::launch::async, [&] { return errorOf(X01Doc::fromFile(fifo, dir.path(), true)); });
    EXPECT_TRUE(returnsWithoutAWriter(opened, fifo)) << "fromFile waited for a writer";
    EXPECT_EQ(opened.get(), "XML_ERROR_FILE_READ_ERROR");
    // /dev/zero is not a regular file either and gives the same read error.
    EXPECT_EQ(errorOf(X01Doc::fromFile("/dev/zero", dir.path(), true)), "XML_ERROR_FILE_READ_ERROR");
}

TEST_F(X01DocReader, LazyLUTOfAFileReplacedByAFifoStaysUnloaded)
{
    const auto payload = storedLZ4Stream(entryBytes(identityEntries()));
    X01Doc doc = readOk(lutDocument(payload));
    const auto path = dir / "look.x01";
    // The file is replaced by a fifo after the lazy read, as when a listed document's file is
    // swapped on disk.
    std::filesystem::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    auto loaded = std::async(std::launch::async, [&] { return doc.compressedLUT().has_value(); });
    EXPECT_TRUE(returnsWithoutAWriter(loaded, path.string())) << "the lazy load waited for a writer";
    // The load yields nothing and leaves loaded false, so once a regular file is back the LUT
    // loads from it.
    EXPECT_FALSE(loaded.get());
    EXPECT_FALSE(doc.lut.loaded);

    std::filesystem::remove(path);
    write(lutDocument(payload));
    ASSERT_TRUE(doc.compressedLUT());
    EXPECT_EQ(doc.compressedLUT()->compressedData, payload);
}

TEST_F(X01DocReader, CopyCannotLoadWhatWasNotLoaded)
{
    X01Doc doc = readOk(lutDocument(storedLZ4Stream(entryBytes(identityEntries()))));
    ASSERT_TRUE(doc.compressedPreProcessLUT());
    // The copy has no file path: it keeps the pre-process LUT already loaded but cannot load the
    // main LUT, while the original still can.
    X01Doc copy = doc.copy();
    EXPECT_FALSE(copy.compressedLUT());
    EXPECT_TRUE(copy.compressedPreProcessLUT());
    EXPECT_TRUE(doc.compressedLUT());
}

TEST_F(X01DocReader, IsInLibrary)
{
    const std::string text = document("");
    // The third file lands in the temp folder's parent, with the folder's name in it so it does
    // not clash with other runs.
    const auto deep = write(text, "a/b/deep.x01");
    const auto top = write(text, "top.x01");
    const auto elsewhere = write(text, "../outside-" + dir.path().filename().string() + ".x01");
    struct Row {
        std::filesystem::path path;
        std::filesystem::path root;
        bool inLibrary;
    };
    // A file is in the library when it lies below the root, with "a/./b/.." normalised to "a"; a
    // root equal to the file itself, a sibling subfolder or a file outside the root do not count.
    const Row rows[] = {
        {deep, dir.path(), true},
        {top, dir.path(), true},
        {deep, dir / "a", true},
        {deep, dir / "a/./b/..", true},
        {deep, deep, false},
        {top, dir / "a", false},
        {elsewhere, dir.path(), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.path.string() + " in " + row.root.string());
        const auto result = X01Doc::fromFile(row.path, row.root, true);
        ASSERT_EQ(errorOf(result), "no error");
        EXPECT_EQ(std::get<X01Doc>(result).isInLibrary, row.inLibrary);
        // description ends with '>' for each of these reads.
        EXPECT_EQ(std::get<X01Doc>(result).description().back(), '>');
    }
    // The file in the parent folder lies outside dir, so the test removes it.
    std::filesystem::remove(elsewhere);
    // A root that does not exist throws filesystem_error instead of giving an error string.
    EXPECT_THROW(X01Doc::fromFile(top, dir / "no-such-root", true), std::filesystem::filesystem_error);
}

TEST(X01DocFromData, FailuresAreLogged)
{
    struct Row {
        std::string text;
        const char *message;
    };
    // fromData logs one line naming the stage that failed: XML parsing, the root check or field
    // parsing.
    const Row rows[] = {
        {"", "[error] Error parsing xml: XML_ERROR_EMPTY_DOCUMENT\n"},
        {"<x01Doc>", "[error] Error parsing xml: XML_ERROR_MISMATCHED_ELEMENT\n"},
        {"<look/>", "[error] Not an X01/X02 doc\n"},
        {document(element("INTENT", "9")), "[error] Error parsing fields: XML_ERROR_PARSING_ELEMENT\n"},
        {document(element("XLK3", "")), "[error] Error parsing fields: XML_ERROR_PARSING\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        CapturedLog log;
        EXPECT_FALSE(X01Doc::fromData(row.text.data(), row.text.size()));
        EXPECT_EQ(log.text(), row.message);
    }
    CapturedLog log; // the loop's loggers are gone
    // A null pointer with length 0 reads as an empty document.
    EXPECT_FALSE(X01Doc::fromData(nullptr, 0));
    EXPECT_EQ(log.text(), "[error] Error parsing xml: XML_ERROR_EMPTY_DOCUMENT\n");
}

TEST(X01DocFromData, ReadsOnlyTheGivenLength)
{
    const std::string text = document(element("NAME", "n")) + "trailing garbage <<<";
    // Only the given length is parsed, so the trailing garbage is never seen.
    const auto doc = X01Doc::fromData(text.data(), text.size() - std::string("trailing garbage <<<").size());
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->name, "n");
    // A read from memory has no file path and so is never in a library.
    EXPECT_FALSE(doc->filePath);
    EXPECT_FALSE(doc->isInLibrary);
}

} // namespace
