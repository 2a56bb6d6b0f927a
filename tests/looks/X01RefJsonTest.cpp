/*
 * Checks the JSON conversion of X01Ref both ways. A full sample and a bare ref must each survive a
 * write and a read. A table of single-member edits to a written sample then fixes which members
 * take null and which outcome id each bad value gives.
 */
#include "Shared/X01RefJson.h"

#include "JsonErrors.h"
#include "JsonSamples.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using nlohmann::json;
using vexa::X01Ref;
using namespace jsontest;

// Compares six members one by one, so a failure names the member that differs.
void expectSameRef(const X01Ref &actual, const X01Ref &expected)
{
    EXPECT_EQ(actual.fullHDImageData, expected.fullHDImageData);
    EXPECT_EQ(actual.cdl, expected.cdl);
    EXPECT_EQ(actual.idt, expected.idt);
    EXPECT_EQ(actual.odt, expected.odt);
    EXPECT_EQ(actual.dominantColors, expected.dominantColors);
    EXPECT_EQ(actual.originalMedia, expected.originalMedia);
}

TEST(X01RefJson, RoundTrip)
{
    const X01Ref full = sampleX01Ref();
    expectSameRef(json(full).get<X01Ref>(), full);

    X01Ref bare;
    bare.fullHDImageData = "";
    const json written = bare;
    for (const char *member : {"idt", "odt", "dominantColors", "originalMedia"})
        EXPECT_TRUE(written.at(member).is_null()) << member;
    // Reading into a copy of the full sample shows that a read overwrites each member, nulls
    // included, rather than keeping earlier values.
    X01Ref read = full;
    written.get_to(read);
    expectSameRef(read, bare);
}

TEST(X01RefJson, NullOnlyWhereOptional)
{
    struct Row {
        const char *member;
        json value;
        int error;
    };
    const Row rows[] = {
        {"fullHDImageData", nullptr, 302},
        {"fullHDImageData", json::array(), 302},
        {"idt", nullptr, 0},
        {"odt", 3, 302},
        {"dominantColors", nullptr, 0},
        {"dominantColors", json::parse("[[0.5, 0.5, 0.5, 9]]"), 0},
        {"dominantColors", json::parse("[0.5, 0.5, 0.5]"), 305},
        {"cdl", nullptr, 304},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.member) + " " + row.value.dump());
        json written = sampleX01Ref();
        written[row.member] = row.value;
        X01Ref read = sampleX01Ref();
        EXPECT_EQ(jsonOutcome([&] { written.get_to(read); }).id, row.error);
        if (row.error == 0) {
            // A null reads back as null. The only other passing row, a four-number colour, reads
            // back with its fourth number dropped, as [[0.5, 0.5, 0.5]].
            EXPECT_EQ(json(read)[row.member], row.value.is_null() ? row.value : json::parse("[[0.5, 0.5, 0.5]]"));
        }
    }

    // idt may be null but not absent: with the member erased the read fails, where its null row
    // above succeeds.
    json withoutIdt = sampleX01Ref();
    withoutIdt.erase("idt");
    X01Ref read;
    EXPECT_EQ(jsonOutcome([&] { withoutIdt.get_to(read); }).id, 403);
}

} // namespace
