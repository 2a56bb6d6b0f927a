/*
 * Tests how X01Doc prints itself: a golden text for the default document, single elements for
 * chosen values, the LUT elements, and the file export. printedElement exports a document and cuts
 * out the text of one element, so most rows start from a fresh default document and change one
 * member. The file tests check that exportToFile writes the same text as exportToString. They also
 * check that it throws std::system_error carrying the path and errno on failure, and that it
 * leaves the look already at the path untouched when writing fails part way.
 */
#include "Shared/X01Doc.h"

#include "FileSizeLimit.h"
#include "FolderNames.h"
#include "TempDir.h"
#include "X01TestDocuments.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <iostream>
#include <set>
#include <limits>
#include <system_error>

namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;
using vexa::CompressionAlgorithm;
using vexa::X01CompressedLUT;
using vexa::X01Doc;
using namespace x01test;

// Written by hand from the field table: positions 0 to 70 without the five
// absent optional texts.
const char *const kDefaultDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<x01Doc>
    <MWSF>0</MWSF>
    <NAME>Untitled Show Look</NAME>
    <UID>0c4e2a6b-5d1f-4e3a-9b7c-8d6e5f4a3b2c</UID>
    <ARW>0</ARW>
    <NOTE></NOTE>
    <INTENT>0</INTENT>
    <TAGS></TAGS>
    <CATS></CATS>
    <PRPR_F>0</PRPR_F>
    <PRPR_M>1</PRPR_M>
    <CRNCH_F>0</CRNCH_F>
    <CRNCH>0</CRNCH>
    <MOD_F>0</MOD_F>
    <OFF_R>0</OFF_R>
    <OFF_G>0</OFF_G>
    <OFF_B>0</OFF_B>
    <OFF_C>0</OFF_C>
    <OFF_M>0</OFF_M>
    <OFF_Y>0</OFF_Y>
    <LIFT_MASTER>0</LIFT_MASTER>
    <LIFT_R>0</LIFT_R>
    <LIFT_G>0</LIFT_G>
    <LIFT_B>0</LIFT_B>
    <LIFT_C>0</LIFT_C>
    <LIFT_M>0</LIFT_M>
    <LIFT_Y>0</LIFT_Y>
    <GAMMA_MASTER>0</GAMMA_MASTER>
    <GAMMA_R>0</GAMMA_R>
    <GAMMA_G>0</GAMMA_G>
    <GAMMA_B>0</GAMMA_B>
    <GAMMA_C>0</GAMMA_C>
    <GAMMA_M>0</GAMMA_M>
    <GAMMA_Y>0</GAMMA_Y>
    <GAIN_MASTER>0</GAIN_MASTER>
    <GAIN_R>0</GAIN_R>
    <GAIN_G>0</GAIN_G>
    <GAIN_B>0</GAIN_B>
    <GAIN_C>0</GAIN_C>
    <GAIN_M>0</GAIN_M>
    <GAIN_Y>0</GAIN_Y>
    <OFF_RGB_F>0</OFF_RGB_F>
    <OFF_RGB>0</OFF_RGB>
    <CONTRAST_F>0</CONTRAST_F>
    <CONTRAST>1</CONTRAST>
    <PIVOT>0.4</PIVOT>
    <PIVOT_F>0</PIVOT_F>
    <TMP_F>0</TMP_F>
    <TMP>0</TMP>
    <PP_F>0</PP_F>
    <PP>1</PP>
    <SUB_F>0</SUB_F>
    <SUB_C>1</SUB_C>
    <SUB_M>1</SUB_M>
    <SUB_Y>1</SUB_Y>
    <SAT_F>0</SAT_F>
    <SAT>0</SAT>
    <N_F>0</N_F>
    <N_G_M>0.5</N_G_M>
    <P_C_F>0</P_C_F>
    <P_C_M>0.5</P_C_M>
    <P_G_F>0</P_G_F>
    <P_G_M>0.5</P_G_M>
    <PPR_F>0</PPR_F>
    <PPR_M>0.5</PPR_M>
    <GLBL_F>0</GLBL_F>
    <GLBL>1</GLBL>
</x01Doc>
)";

// Only the UID is fixed, so the golden text above can name it; every other member keeps X01Doc's
// defaults.
X01Doc defaultDocument()
{
    X01Doc doc;
    doc.uid = "0c4e2a6b-5d1f-4e3a-9b7c-8d6e5f4a3b2c";
    return doc;
}

TEST(X01DocWriter, DefaultDocumentGolden)
{
    // The whole default text must match, including which optional elements are absent and the
    // trailing newline.
    EXPECT_EQ(defaultDocument().exportToString(), kDefaultDocument);
}

TEST(X01DocWriter, FileHoldsTheSameTextAsTheString)
{
    TempDir dir;
    // The old content is longer than the new text's first line, so any bytes left past the new end
    // would break the comparison.
    writeFile(dir / "look.x01", "previous content that is longer than nothing at all");
    defaultDocument().exportToFile(dir / "look.x01");
    EXPECT_EQ(readFile(dir / "look.x01"), kDefaultDocument);
}

// Takes the document by value and returns the text between the first opening tag and the next
// closing tag of that name, or "(absent)" when the tag is not printed; tags nested inside LUT
// elements, such as XL_C, are found the same way.
std::string printedElement(X01Doc doc, const std::string &tag)
{
    const std::string text = doc.exportToString();
    const std::string open = "<" + tag + ">";
    const auto begin = text.find(open);
    if (begin == std::string::npos)
        return "(absent)";
    const auto end = text.find("</" + tag + ">", begin);
    return text.substr(begin + open.size(), end - begin - open.size());
}

TEST(X01DocWriter, ValueTexts)
{
    // Each row names the element, a setter applied to a default document and the exact text
    // expected between the tags.
    struct Row {
        const char *tag;
        std::function<void(X01Doc &)> set;
        const char *text;
    };
    // Numbers print like %g with five significant digits: 0.123456 rounds to 0.12346, and 100000
    // reaches exponent 5, which is not below the precision, so it becomes 1e+05. Text escapes &, <
    // and > but not quotes, two empty categories join to a single comma, and an empty HOST still
    // prints an empty element, while unset LIB, XREF and XLK3 are left out.
    const Row rows[] = {
        {"PRPR_M", [](X01Doc &d) { d.params.preProcessMix = 0.123456; }, "0.12346"},
        {"PRPR_M", [](X01Doc &d) { d.params.preProcessMix = 0.00001; }, "1e-05"},
        {"PRPR_M", [](X01Doc &d) { d.params.preProcessMix = 100000; }, "1e+05"},
        {"PRPR_M", [](X01Doc &d) { d.params.preProcessMix = 1234567; }, "1.2346e+06"},
        {"PRPR_M", [](X01Doc &d) { d.params.preProcessMix = std::numeric_limits<double>::quiet_NaN(); }, "nan"},
        {"PRPR_M", [](X01Doc &d) { d.params.preProcessMix = -std::numeric_limits<double>::infinity(); }, "-inf"},
        {"OFF_R", [](X01Doc &d) { d.params.cdl.plValue.rgb.x = 0.1f; }, "0.1"},
        {"OFF_R", [](X01Doc &d) { d.params.cdl.plValue.rgb.x = std::numeric_limits<float>::infinity(); }, "inf"},
        {"SF_BLEND", [](X01Doc &d) { d.sfBlend = 0.123456f; }, "0.12346"},
        {"MWSF", [](X01Doc &d) { d.mwsf = true; }, "1"},
        {"FAV", [](X01Doc &d) { d.setFavourite(false); }, "0"},
        {"FAV", [](X01Doc &d) { d.setFavourite(true); }, "1"},
        {"INTENT", [](X01Doc &d) { d.intent = vexa::X01DocIntent::Lut; }, "2"},
        {"TAGS", [](X01Doc &d) { d.tags = {"a", "b c"}; }, "a,b c"},
        {"CATS", [](X01Doc &d) { d.categories = {"", ""}; }, ","},
        {"NAME", [](X01Doc &d) { d.name = "Tom & <Jerry> \"'"; }, "Tom &amp; &lt;Jerry&gt; \"'"},
        {"HOST", [](X01Doc &d) { d.hostInfo = ""; }, ""},
        {"N_G_N", [](X01Doc &d) { d.params.negativeGamutUID = "n"; }, "n"},
        {"XAK2", [](X01Doc &d) { d.albumCover = std::vector<std::uint8_t>{'a', 'b', 'c'}; }, "YWJj\n"},
        {"XREF", [](X01Doc &) {}, "(absent)"},
        {"LIB", [](X01Doc &) {}, "(absent)"},
        {"XLK3", [](X01Doc &) {}, "(absent)"},
    };
    // A fresh document per row keeps each setter's effect apart from the others; SCOPED_TRACE
    // names the failing row.
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.tag) + " " + row.text);
        X01Doc doc;
        row.set(doc);
        EXPECT_EQ(printedElement(doc, row.tag), row.text);
    }
}

TEST(X01DocWriter, LUTElementFromItsStoredBytes)
{
    X01Doc doc = defaultDocument();
    X01CompressedLUT &lut = doc.lut.value.emplace();
    lut.lutData = identityEntries(); // never compressed again
    // Only compressedData reaches the file, as base64 in XL_LD with its algorithm's code in XL_C;
    // the decoded entries above are not written.
    lut.compressedData = {1, 2, 3, 4};
    lut.dimensions = 3;
    lut.size = 2;
    lut.algorithm = CompressionAlgorithm::Zlib;
    // The pre-process LUT keeps no bytes and the default algorithm, so it prints code 0 and an
    // XL_LD holding only a line break.
    X01CompressedLUT &preProcess = doc.preProcessLut.value.emplace();
    preProcess.dimensions = 1;
    preProcess.size = 17;

    const std::string text = doc.exportToString();
    // Both LUT elements follow GLBL at the end of the document, the pre-process one first, with
    // nested tags indented by eight spaces.
    EXPECT_THAT(text, HasSubstr("    <GLBL>1</GLBL>\n"
                                "    <XPLK3>\n"
                                "        <XL_ND>1</XL_ND>\n"
                                "        <XL_S>17</XL_S>\n"
                                "        <XL_C>0</XL_C>\n"
                                "        <XL_LD>\n</XL_LD>\n"
                                "    </XPLK3>\n"
                                "    <XLK3>\n"
                                "        <XL_ND>3</XL_ND>\n"
                                "        <XL_S>2</XL_S>\n"
                                "        <XL_C>4</XL_C>\n"
                                "        <XL_LD>AQIDBA==</XL_LD>\n"
                                "    </XLK3>\n"
                                "</x01Doc>\n"));
}

TEST(X01DocWriter, AlgorithmFileCodes)
{
    struct Row {
        CompressionAlgorithm algorithm;
        const char *code;
    };
    // Each algorithm has its own number in the file: LZ4 is 1, LZMA is 3 and Zlib is 4.
    for (const Row &row : {Row{CompressionAlgorithm::LZ4, "1"}, Row{CompressionAlgorithm::LZMA, "3"},
                           Row{CompressionAlgorithm::Zlib, "4"}}) {
        X01Doc doc;
        doc.lut.value.emplace().algorithm = row.algorithm;
        EXPECT_EQ(printedElement(doc, "XL_C"), row.code);
    }
}

TEST(X01DocWriter, RecompressedLUTIsWrittenWithItsNewCode)
{
    X01Doc doc;
    X01CompressedLUT &lut = doc.lut.value.emplace();
    lut.compressedData = storedLZ4Stream(entryBytes(identityEntries()));
    lut.dimensions = 3;
    lut.size = 2;
    lut.algorithm = CompressionAlgorithm::LZ4;
    // Recompressing replaces the stored bytes and the algorithm together, so the export carries
    // code 3 and rereading still decodes to the identity entries.
    ASSERT_TRUE(lut.recompress(CompressionAlgorithm::LZMA));
    const std::string text = doc.exportToString();
    EXPECT_THAT(text, HasSubstr("<XL_C>3</XL_C>"));
    const auto reread = X01Doc::fromData(text.data(), text.size());
    ASSERT_TRUE(reread && reread->lut.value);
    EXPECT_EQ(reread->lut.value->lutData, identityEntries());
}

TEST(X01DocWriter, LazyLUTsThatWereNotLoadedAreNotWritten)
{
    TempDir dir;
    const auto payload = storedLZ4Stream(entryBytes(identityEntries()));
    // Both LUT elements hold the same LZ4 payload under code 1, the LZ4 code.
    writeFile(dir / "look.x01", document(lutElement("XLK3", 3, 2, 1, payload) + lutElement("XPLK3", 3, 2, 1, payload)));
    // With the third argument true the LUTs are not loaded on read, so the first export prints
    // neither LUT element; "LK3>" matches the tags of both XLK3 and XPLK3.
    auto doc = std::get<X01Doc>(X01Doc::fromFile(dir / "look.x01", dir.path(), true));
    EXPECT_THAT(doc.exportToString(), Not(HasSubstr("LK3>")));
    // compressedLUT() loads only the main LUT; the pre-process one stays unloaded and absent from
    // the text, and the main one is written with its payload bytes as read.
    ASSERT_TRUE(doc.compressedLUT());
    const std::string text = doc.exportToString();
    EXPECT_THAT(text, HasSubstr("<XLK3>"));
    EXPECT_THAT(text, Not(HasSubstr("<XPLK3>")));
    EXPECT_THAT(text, HasSubstr("<XL_LD>" + vexa::base64encode(payload) + "</XL_LD>"));
}

TEST(X01DocWriter, ExportHostInfoStringOverridesTheDocumentsHost)
{
    X01Doc doc;
    doc.hostInfo = "own";
    // exportHostInfoString is shared static state: on export it replaces the document's host and
    // is also stored into hostInfo. It is reset straight after, so later tests print their own
    // host.
    X01Doc::exportHostInfoString = "Host & Co";
    const std::string text = doc.exportToString();
    X01Doc::exportHostInfoString.reset();
    EXPECT_THAT(text, HasSubstr("    <HOST>Host &amp; Co</HOST>\n"));
    EXPECT_EQ(doc.hostInfo, "Host & Co");
}

TEST(X01DocWriter, FileThatCannotBeCreated)
{
    TempDir dir;
    struct Row {
        std::filesystem::path path;
        std::errc error;
    };
    // A missing parent directory and a path that is itself a directory both fail at open, each
    // with its own errc.
    const Row rows[] = {
        {dir / "missing/look.x01", std::errc::no_such_file_or_directory},
        {dir.path(), std::errc::is_a_directory},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.path);
        X01Doc doc;
        try {
            doc.exportToFile(row.path);
            ADD_FAILURE() << "no error raised";
        } catch (const std::system_error &error) {
            EXPECT_THAT(error.what(), StartsWith("Failed to open file " + row.path.string()));
            EXPECT_EQ(error.code(), row.error);
        }
    }
    // The failed export must not create the missing parent directory.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST(X01DocWriter, FullDiskIsReported)
{
    X01Doc doc;
    try {
        // /dev/full opens but fails every write with ENOSPC, so this reaches the write error
        // rather than the open error.
        doc.exportToFile("/dev/full");
        FAIL() << "no error raised";
    } catch (const std::system_error &error) {
        EXPECT_THAT(error.what(), StartsWith("Failed to write file /dev/full"));
        EXPECT_EQ(error.code(), std::errc::no_space_on_device);
    }
}

// The disk runs out of room while the look is written: the export throws, the
// look exported earlier to the path stays as it was, and no part of the new
// one is left behind.
TEST(X01DocWriter, FullDiskKeepsTheEarlierLook)
{
    TempDir dir;
    const std::filesystem::path path = dir / "look.x01";
    // The earlier look is written before any limit applies, and is read back for the final
    // comparison.
    defaultDocument().exportToFile(path);
    const std::string earlier = readFile(path);

    X01Doc doc = defaultDocument();
    // The 65536-byte note is sixteen times the 4096-byte file size limit, so writing must fail
    // part way.
    doc.note = std::string(64 * 1024, 'n');
    // The lambda returns 1 on success or 0 on failure and prints the error code and message; the
    // test reads these back as run.exitCode and run.output.
    const LimitedRun run = runWithFileSizeLimit(4096, [&] {
        try {
            doc.exportToFile(path);
            return 1;
        } catch (const std::system_error &error) {
            std::cout << error.code().value() << ' ' << error.what();
            return 0;
        }
    });

    EXPECT_EQ(run.exitCode, 0) << "the export reports the failure";
    // EFBIG is the errno for writing past the file size limit, and the message must name the
    // target path.
    EXPECT_THAT(run.output, StartsWith(std::to_string(EFBIG) + " Failed to write file " + path.string()));
    const std::string kept = readFile(path);
    EXPECT_TRUE(kept == earlier) << "the earlier look is kept as it was: " << kept.size() << " bytes, were "
                                 << earlier.size();
    // Only the earlier file remains in the directory, so no partial or temporary file is left
    // behind.
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"look.x01"}) << "nothing but the earlier look";
}

} // namespace
