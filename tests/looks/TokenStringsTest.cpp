/*
 * Tests the token-string helpers and the X01Doc members built on them. split_token_string breaks
 * comma text into trimmed pieces sorted without regard to case. join_string glues a list back
 * together. The two setters replace a document's tags or categories and mark it changed only when
 * the list differs.
 */
#include "Shared/TokenStrings.h"
#include "Shared/X01Doc.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;
using vexa::X01Doc;
using vexa::internal::join_string;
using vexa::internal::split_token_string;

TEST(TokenStrings, SplitDropsEmptyPiecesTrimsAndSortsCaseInsensitively)
{
    // Tab and newline are trimmed like spaces, and pieces with nothing between commas are dropped.
    // b and B compare equal, so their order is left open.
    const auto tokens = split_token_string(" b ,\ta\n,B ,, c ");
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[0], "a");
    EXPECT_THAT((std::vector<std::string>{tokens[1], tokens[2]}), UnorderedElementsAre("b", "B"));
    EXPECT_EQ(tokens[3], "c");
}

TEST(TokenStrings, SplitKeepsBlankPiecesAndDuplicates)
{
    // A piece of only spaces trims to an empty token and is kept, unlike an empty piece.
    // Duplicates are not merged.
    EXPECT_THAT(split_token_string("a, ,b"), ElementsAre("", "a", "b"));
    EXPECT_THAT(split_token_string("x,x"), ElementsAre("x", "x"));
    EXPECT_THAT(split_token_string(""), IsEmpty());
    EXPECT_THAT(split_token_string(",,,"), IsEmpty());
}

TEST(TokenStrings, Join)
{
    EXPECT_EQ(join_string({"a", "b", "c"}, ","), "a,b,c");
    EXPECT_EQ(join_string({"a", "", "c"}, ","), "a,,c");
    EXPECT_EQ(join_string({""}, ","), "");
    EXPECT_EQ(join_string({}, ","), "");
}

TEST(TokenStrings, CaseInsensitiveOrder)
{
    struct Row {
        const char *a;
        const char *b;
        bool before;
    };
    // The false result for "_" before "a" shows letters are compared as upper case. Strings equal
    // but for case give false both ways, and a prefix sorts first.
    const Row rows[] = {
        {"abc", "ABD", true}, {"abc", "ab", false}, {"ab", "AB", false}, {"AB", "ab", false},
        {"ab", "abc", true},  {"Z", "a", false},    {"_", "a", false}, // '_' sorts after 'A'
        {"", "a", true},      {"a", "", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.a) + " < " + row.b);
        EXPECT_EQ(vexa::lexicographical_compare_case_insensitive(row.a, row.b), row.before);
    }
}

TEST(TokenStrings, SettersMarkTheDocumentChangedOnlyForADifferentList)
{
    struct Row {
        const char *text;
        bool changes;
    };
    const Row rows[] = {
        {"a,b", false}, {"b,a", false}, {" a , b ", false}, {"A,b", true}, {"a", true}, {"a,b,b", true},
    };
    // Texts that split and sort to a, b leave changed false. A different case, a missing token or
    // a duplicate sets it. Comparing categories with tags shows both setters build the same list.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        X01Doc doc;
        doc.tags = {"a", "b"};
        doc.categories = {"a", "b"};
        doc.setTagsFromTokenString(row.text);
        EXPECT_EQ(doc.changed, row.changes);
        X01Doc other;
        other.categories = {"a", "b"};
        other.setCategoriesFromTokenString(row.text);
        EXPECT_EQ(other.changed, row.changes);
        EXPECT_EQ(other.categories, doc.tags);
    }
}

TEST(TokenStrings, EmptyTextOnAnEmptyListChangesNothing)
{
    X01Doc doc;
    doc.setTagsFromTokenString("");
    doc.setCategoriesFromTokenString(",,");
    EXPECT_FALSE(doc.changed);
    EXPECT_THAT(doc.tags, IsEmpty());
    // Two blank pieces give two empty tokens, which differ from the empty list.
    doc.setCategoriesFromTokenString(" , ,");
    EXPECT_TRUE(doc.changed);
    EXPECT_THAT(doc.categories, ElementsAre("", ""));
}

TEST(TokenStrings, DocumentListsAsTokenStrings)
{
    X01Doc doc;
    doc.setTagsFromTokenString("night, Day ,dusk");
    doc.categories = {"b c", "a"};
    // The tag setter sorted its tokens, but categories assigned directly come out in stored order,
    // so the getter joins as stored, with commas and no spaces.
    EXPECT_EQ(doc.tagsAsTokenString(), "Day,dusk,night");
    EXPECT_EQ(doc.categoriesAsTokenString(), "b c,a");
}

TEST(TokenStrings, Description)
{
    X01Doc doc;
    doc.uid = "u";
    doc.name = "n";
    // The trailing digit follows isInLibrary.
    EXPECT_EQ(doc.description(), "<X01Doc u (n) 0>");
    doc.isInLibrary = true;
    EXPECT_EQ(doc.description(), "<X01Doc u (n) 1>");
}

} // namespace
