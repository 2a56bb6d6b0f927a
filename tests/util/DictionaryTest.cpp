/*
 * Tests of the ordered key-value Dictionary, built only through its public calls. set replaces a
 * value where its key already stands and otherwise appends, so the order of items is the order of
 * first insertion; keys match byte for byte. Each set overload stores one variant kind;
 * content().index() shows which. A null text throws before anything changes. makeCopy and MakeCopy
 * give deep copies that share nothing. Moving a stored value out leaves integer zero in its place,
 * so the item stays.
 */
#include "Util/Dictionary.h"
#include "Util/DictionaryConversions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vexa::DArray;
using vexa::Dictionary;

// Keeps the order of items, so comparing against a vector checks order as well as membership.
std::vector<std::string> keysOf(const Dictionary &dictionary)
{
    std::vector<std::string> keys;
    for (const auto &item : dictionary.items)
        keys.push_back(item.first);
    return keys;
}

// "b" changes from integer 1 to text "again" yet stays first, ahead of the later "a" and "c".
TEST(Dictionary, SetKeepsThePositionOfAnExistingKey)
{
    Dictionary dictionary;
    dictionary.set("b", 1);
    dictionary.set("a", 2);
    dictionary.set("c", 3);
    dictionary.set("b", "again");
    EXPECT_EQ(keysOf(dictionary), (std::vector<std::string>{"b", "a", "c"}));
    ASSERT_NE(dictionary.find("b")->getIf<std::string>(), nullptr);
    EXPECT_EQ(*dictionary.find("b")->getIf<std::string>(), "again");
}

TEST(Dictionary, KeysCompareExactly)
{
    Dictionary dictionary;
    dictionary.set("key", 1);
    dictionary.set("Key", 2);
    // The explicit length of 5 keeps the embedded nul, so this is a third key, distinct from
    // "key".
    dictionary.set(std::string_view("key\0x", 5), 3);
    EXPECT_EQ(dictionary.items.size(), 3u);
    EXPECT_EQ(*dictionary.find("key")->getIf<std::int64_t>(), 1);
    // No prefix matching: "ke" is not found although "key" starts with it.
    EXPECT_FALSE(dictionary.contains("ke"));
    EXPECT_EQ(dictionary.find("KEY"), nullptr);
    EXPECT_EQ(dictionary.findItem("KEY"), dictionary.items.end());
    // findItem gives an iterator into items, so its distance from begin is the insertion index:
    // "Key" was set second, at 1.
    EXPECT_EQ(dictionary.findItem("Key") - dictionary.items.begin(), 1);
}

TEST(Dictionary, EachSetFormStoresItsKind)
{
    Dictionary dictionary;
    dictionary.set("value", vexa::ToDValue(std::int64_t{7}));
    dictionary.set("text", "words");
    dictionary.set("dictionary", Dictionary());
    dictionary.set("array", DArray());
    dictionary.set("truth", true);
    dictionary.set("int32", std::int32_t{-5});
    dictionary.set("int64", std::int64_t{1} << 40);
    dictionary.set("number", 2.5);
    // Expected variant index per key. int32 and int64 both land at 0, the same kind that ToDValue
    // gives an int64, so narrower integers are widened on set.
    const struct {
        const char *key;
        std::size_t kind;
    } rows[] = {{"value", 0}, {"text", 3}, {"dictionary", 4}, {"array", 5},
                {"truth", 2}, {"int32", 0}, {"int64", 0},     {"number", 1}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.key);
        ASSERT_TRUE(dictionary.contains(row.key));
        EXPECT_EQ(dictionary.find(row.key)->content().index(), row.kind);
    }
    // Reading -5 back as int64 shows that widening kept the sign.
    EXPECT_EQ(*dictionary.find("int32")->getIf<std::int64_t>(), -5);
}

TEST(Dictionary, SetOfANullTextThrowsAndChangesNothing)
{
    Dictionary dictionary;
    dictionary.set("a", 1);
    const char *nothing = nullptr;
    // Both replacing "a" and inserting "b" with a null text throw. The next checks show neither
    // left a partial change: one item, still integer 1.
    EXPECT_THROW(dictionary.set("a", nothing), std::logic_error);
    EXPECT_THROW(dictionary.set("b", nothing), std::logic_error);
    ASSERT_EQ(dictionary.items.size(), 1u);
    EXPECT_EQ(*dictionary.find("a")->getIf<std::int64_t>(), 1);
}

TEST(Dictionary, SetOfANestedDictionaryTakesItsItems)
{
    Dictionary nested;
    nested.set("x", 1.0);
    Dictionary dictionary;
    dictionary.set("nested", std::move(nested));
    // After the move the source dictionary is left empty.
    EXPECT_TRUE(nested.items.empty());
    ASSERT_NE(dictionary.findIf<Dictionary>("nested"), nullptr);
    EXPECT_TRUE(dictionary.findIf<Dictionary>("nested")->contains("x"));
    // findIf gives null for a key whose value is of another kind, just as for a missing key.
    EXPECT_EQ(dictionary.findIf<DArray>("nested"), nullptr);
    EXPECT_EQ(dictionary.findIf<Dictionary>("missing"), nullptr);
}

TEST(Dictionary, ANumberReplacesANestedDictionary)
{
    Dictionary nested;
    nested.set("deep", Dictionary());
    Dictionary dictionary;
    dictionary.set("value", std::move(nested));
    // A number replaces a whole nested tree in place; the kind changes and the count stays 1.
    dictionary.set("value", 3.0);
    EXPECT_EQ(dictionary.findIf<Dictionary>("value"), nullptr);
    ASSERT_NE(dictionary.find("value")->getIf<double>(), nullptr);
    EXPECT_EQ(*dictionary.find("value")->getIf<double>(), 3.0);
    EXPECT_EQ(dictionary.items.size(), 1u);
}

TEST(Dictionary, EraseRemovesOneItemAndKeepsTheOrder)
{
    Dictionary dictionary;
    dictionary.set("a", 1);
    dictionary.set("b", DArray());
    dictionary.set("c", 3);
    // erase reports false for an absent key and leaves the items alone.
    EXPECT_FALSE(dictionary.erase("missing"));
    EXPECT_EQ(dictionary.items.size(), 3u);
    EXPECT_TRUE(dictionary.erase("b"));
    EXPECT_EQ(keysOf(dictionary), (std::vector<std::string>{"a", "c"}));
    EXPECT_FALSE(dictionary.erase("b"));
}

TEST(Dictionary, DeepCopiesAreIndependent)
{
    DArray array;
    array.values.push_back(vexa::ToDValue(1));
    Dictionary source;
    source.set("list", std::move(array));
    source.set("name", "first");

    // The copy has the same key order. Appending to its array and renaming it leave source
    // unchanged, so nested arrays are copied, not shared.
    Dictionary copy = source.makeCopy();
    EXPECT_EQ(keysOf(copy), keysOf(source));
    copy.findIf<DArray>("list")->values.push_back(vexa::ToDValue(2));
    copy.set("name", "second");

    EXPECT_EQ(source.findIf<DArray>("list")->values.size(), 1u);
    EXPECT_EQ(copy.findIf<DArray>("list")->values.size(), 2u);
    EXPECT_EQ(*source.find("name")->getIf<std::string>(), "first");

    const vexa::DValue value = vexa::ToDValue(source.makeCopy());
    // MakeCopy does the same for a bare DValue: erasing in the copy's dictionary leaves the
    // original's.
    vexa::DValue valueCopy = vexa::MakeCopy(value);
    valueCopy.getIf<Dictionary>()->erase("list");
    EXPECT_TRUE(value.getIf<Dictionary>()->contains("list"));
}

TEST(Dictionary, MovingAValueOutLeavesTheIntegerZero)
{
    Dictionary nested;
    nested.set("x", 1);
    Dictionary dictionary;
    dictionary.set("nested", std::move(nested));
    // Move-constructing from the stored value takes its dictionary and leaves integer 0 in the
    // item, so the key still exists and copies still see one item.
    const vexa::DValue taken = std::move(*dictionary.find("nested"));
    ASSERT_NE(taken.getIf<Dictionary>(), nullptr);
    EXPECT_TRUE(taken.getIf<Dictionary>()->contains("x"));
    ASSERT_NE(dictionary.find("nested")->getIf<std::int64_t>(), nullptr);
    EXPECT_EQ(*dictionary.find("nested")->getIf<std::int64_t>(), 0);
    EXPECT_EQ(dictionary.makeCopy().items.size(), 1u);

    vexa::DValue assigned = vexa::ToDValue(2.0);
    // The slot now holds integer 0, so move-assigning from it replaces 2.0 with that 0.
    assigned = std::move(*dictionary.find("nested"));
    EXPECT_EQ(*assigned.getIf<std::int64_t>(), 0);
}

TEST(Dictionary, ReadOnlyAccess)
{
    Dictionary dictionary;
    dictionary.set("list", DArray());
    dictionary.set("map", Dictionary());
    // A const reference, so the const overloads of findIf, find and findItem are the ones tested.
    const Dictionary &readOnly = dictionary;
    EXPECT_NE(readOnly.findIf<DArray>("list"), nullptr);
    EXPECT_NE(readOnly.findIf<Dictionary>("map"), nullptr);
    EXPECT_EQ(readOnly.findIf<Dictionary>("list"), nullptr);
    EXPECT_EQ(readOnly.find("none"), nullptr);
    EXPECT_EQ(readOnly.findItem("map"), readOnly.items.begin() + 1);
}

} // namespace
