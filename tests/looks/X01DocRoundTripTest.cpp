/*
 * Checks that a look document survives export and re-reading unchanged. The round-trip test
 * exports the everyFieldSet document to text and parses it back with X01Doc::fromData. It then
 * compares every stored field through expectSameStoredContent and expectSameLUT, and exports again
 * to check that the text is identical. The second test pins down the tag each member is written
 * under and the order of the tags, leaving out the three binary elements covered by other tests.
 */
#include "Shared/X01Doc.h"

#include "X01FullDocument.h"

#include <gtest/gtest.h>

namespace {

using vexa::X01CompressedLUT;
using vexa::X01Doc;
using namespace x01test;

// Two optional LUTs match when both are empty, or when both hold the same decoded entries,
// compressed bytes, dimensions, size and algorithm.
void expectSameLUT(const std::optional<X01CompressedLUT> &actual, const std::optional<X01CompressedLUT> &expected)
{
    // ASSERT returns from this helper on a mismatch, so the dereferences below only run when both
    // sides hold a value.
    ASSERT_EQ(actual.has_value(), expected.has_value());
    // Both sides are empty here, which counts as equal.
    if (!expected)
        return;
    EXPECT_EQ(actual->lutData, expected->lutData);
    EXPECT_EQ(actual->compressedData, expected->compressedData);
    EXPECT_EQ(actual->dimensions, expected->dimensions);
    EXPECT_EQ(actual->size, expected->size);
    EXPECT_EQ(actual->algorithm, expected->algorithm);
}

// Compares only the members that are written to the file; runtime state such as the changed flag
// or the file path is checked separately by the caller.
void expectSameStoredContent(const X01Doc &actual, const X01Doc &expected)
{
    EXPECT_EQ(actual.mwsf, expected.mwsf);
    EXPECT_EQ(actual.name, expected.name);
    EXPECT_EQ(actual.uid, expected.uid);
    EXPECT_EQ(actual.hostInfo, expected.hostInfo);
    EXPECT_EQ(actual.arw, expected.arw);
    EXPECT_EQ(actual.note, expected.note);
    EXPECT_EQ(actual.intent, expected.intent);
    EXPECT_EQ(actual.tags, expected.tags);
    EXPECT_EQ(actual.categories, expected.categories);
    EXPECT_EQ(actual.params, expected.params);
    // Checked on its own as well: everyFieldSet sets it to the document's UID, the value that
    // reading a pre-process LUT gives it.
    EXPECT_EQ(actual.params.preProcessUID, expected.params.preProcessUID);
    EXPECT_EQ(actual.albumCover, expected.albumCover);
    // The LUT members wrap an optional value next to a loaded flag, so only the values are
    // compared here.
    expectSameLUT(actual.preProcessLut.value, expected.preProcessLut.value);
    expectSameLUT(actual.lut.value, expected.lut.value);
    EXPECT_EQ(actual.isFav, expected.isFav);
    EXPECT_EQ(actual.isLocked, expected.isLocked);
    EXPECT_EQ(actual.isImported, expected.isImported);
    EXPECT_EQ(actual.library, expected.library);
    EXPECT_EQ(actual.sfBlend, expected.sfBlend);
    EXPECT_EQ(actual.projectOwner, expected.projectOwner);
    EXPECT_EQ(actual.projectName, expected.projectName);
    EXPECT_EQ(actual.projectVisibleToOther, expected.projectVisibleToOther);
    EXPECT_EQ(actual.reference, expected.reference);
}

TEST(X01DocRoundTrip, EveryFieldComesBack)
{
    X01Doc original = everyFieldSet();
    const std::string text = original.exportToString();
    // Parsing gives an empty result on failure, hence the ASSERT before any dereference.
    const auto reread = X01Doc::fromData(text.data(), text.size());
    ASSERT_TRUE(reread);
    expectSameStoredContent(*reread, original);
    // Both LUTs come back loaded from text read in memory, while state that the file never holds
    // comes back cleared.
    EXPECT_TRUE(reread->lut.loaded && reread->preProcessLut.loaded);
    EXPECT_FALSE(reread->changed || reread->isLutLook || reread->isInLibrary || reread->filePath);
    // Exporting a copy of the reread document must reproduce the first text byte for byte, so
    // printing is stable over a round trip.
    EXPECT_EQ(X01Doc(*reread).exportToString(), text);
}

// Each member under its own tag, so that two fields of one kind cannot trade
// places unnoticed.
TEST(X01DocRoundTrip, EveryFieldUnderItsOwnTag)
{
    struct Row {
        const char *tag;
        const char *text;
    };
    // Expected texts in file order: NAME with its markup escaped, the note's line break and
    // indentation written as is, tags joined by commas, and numbers in five significant digits
    // (0.011f prints as 0.011).
    const Row rows[] = {
        {"MWSF", "1"},         {"NAME", "Dusk &amp; &lt;Dawn&gt;"},
        {"UID", "6f1c2d3e-4a5b-4c6d-8e7f-0123456789ab"},
        {"HOST", "Host 1"},    {"ARW", "1"},
        {"NOTE", "first line\n  second line"},
        {"INTENT", "3"},       {"TAGS", "t1,t 2"},
        {"CATS", "c1"},        {"PRPR_F", "1"},
        {"PRPR_M", "0.25"},    {"CRNCH_F", "1"},
        {"CRNCH", "0.375"},    {"MOD_F", "1"},
        {"OFF_R", "0.011"},    {"OFF_G", "0.012"},
        {"OFF_B", "0.013"},    {"OFF_C", "0.014"},
        {"OFF_M", "0.015"},    {"OFF_Y", "0.016"},
        {"LIFT_MASTER", "0.021"},
        {"LIFT_R", "0.022"},   {"LIFT_G", "0.023"},
        {"LIFT_B", "0.024"},   {"LIFT_C", "0.025"},
        {"LIFT_M", "0.026"},   {"LIFT_Y", "0.027"},
        {"GAMMA_MASTER", "0.031"},
        {"GAMMA_R", "0.032"},  {"GAMMA_G", "0.033"},
        {"GAMMA_B", "0.034"},  {"GAMMA_C", "0.035"},
        {"GAMMA_M", "0.036"},  {"GAMMA_Y", "0.037"},
        {"GAIN_MASTER", "0.041"},
        {"GAIN_R", "0.042"},   {"GAIN_G", "0.043"},
        {"GAIN_B", "0.044"},   {"GAIN_C", "0.045"},
        {"GAIN_M", "0.046"},   {"GAIN_Y", "0.047"},
        {"OFF_RGB_F", "1"},    {"OFF_RGB", "0.051"},
        {"CONTRAST_F", "1"},   {"CONTRAST", "1.25"},
        {"PIVOT", "0.45"},     {"PIVOT_F", "1"},
        {"TMP_F", "1"},        {"TMP", "-123.5"},
        {"PP_F", "1"},         {"PP", "2.5"},
        {"SUB_F", "1"},        {"SUB_C", "0.75"},
        {"SUB_M", "1.25"},     {"SUB_Y", "1.375"},
        {"SAT_F", "1"},        {"SAT", "-0.625"},
        {"N_F", "1"},          {"N_G_N", "n-uid"},
        {"N_G_M", "0.125"},    {"P_C_F", "1"},
        {"P_C_N", "pc-uid"},   {"P_C_M", "0.875"},
        {"P_G_F", "1"},        {"P_G_N", "pg-uid"},
        {"P_G_M", "0.0625"},   {"PPR_F", "1"},
        {"PPR_N", "pp-uid"},   {"PPR_M", "0.9375"},
        {"GLBL_F", "1"},       {"GLBL", "0.8125"},
        {"FAV", "1"},          {"LOCKED", "0"},
        {"IMPORTED", "1"},     {"LIB", "lib"},
        {"SF_BLEND", "0.3125"},
        {"PROJ", "owner"},     {"PROJ_N", "project"},
        {"VISTOALL", "1"},     {"XREF", "ref"},
    };
    // kDeclaration supplies the XML declaration line; each row then becomes one line indented by
    // four spaces.
    std::string expected = std::string(kDeclaration) + "<x01Doc>\n";
    for (const Row &row : rows)
        expected += std::string("    <") + row.tag + ">" + row.text + "</" + row.tag + ">\n";
    expected += "</x01Doc>\n";
    std::string printed = everyFieldSet().exportToString();
    // The three binary fields have their own tests; drop their lines here.
    for (const char *binary : {"XAK2", "XPLK3", "XLK3"}) {
        const std::string open = std::string("    <") + binary + ">";
        const std::string close = std::string("</") + binary + ">\n";
        // Each binary element runs from its indented opening tag to its closing tag and line
        // break, and is erased whole; ASSERT_NE stops the test and names the tag if an element is
        // missing.
        const auto begin = printed.find(open);
        ASSERT_NE(begin, std::string::npos) << binary;
        printed.erase(begin, printed.find(close, begin) + close.size() - begin);
    }
    // Comparing the whole text checks both the values and that no tag is out of place or extra.
    EXPECT_EQ(printed, expected);
}

} // namespace
