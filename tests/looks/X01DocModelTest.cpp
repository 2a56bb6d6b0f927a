/*
 * Checks the X01Doc model in memory, without reading files: the defaults of a new look, intent
 * conversion from integers, copy, the change flag that setSFParams keeps, which fields enter hash
 * and in what order, the optional-flag and data accessors, and isDefinitelyIdentity. Each test
 * builds documents directly and compares fields, so the results rest only on the model's own
 * methods.
 */
#include "Shared/X01Doc.h"

#include "Util/UUID.h"

#include "DocumentedHashRule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

namespace {

using vexa::SFParams;
using vexa::X01CompressedLUT;
using vexa::X01Doc;
using vexa::X01DocIntent;

TEST(X01DocModel, DefaultDocument)
{
    const X01Doc doc;
    EXPECT_EQ(doc.name, "Untitled Show Look");
    // A fresh uid is a valid 36-character lowercase UUID, and each default-constructed document
    // gets its own, as the last check shows.
    EXPECT_EQ(doc.uid.size(), 36u);
    EXPECT_TRUE(vexa::ValidateUUID(doc.uid));
    for (const char c : doc.uid)
        EXPECT_FALSE(std::isupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(doc.intent, X01DocIntent::Grade);
    EXPECT_FALSE(doc.isLutLook || doc.isInLibrary || doc.arw || doc.mwsf || doc.changed);
    // Every optional field starts empty, so a new look has no file, host, flags, blend, library,
    // project, cover or reference.
    EXPECT_FALSE(doc.filePath || doc.hostInfo || doc.isFav || doc.isLocked || doc.isImported ||
                 doc.projectVisibleToOther || doc.sfBlend || doc.library || doc.projectOwner || doc.projectName ||
                 doc.albumCover || doc.reference || doc.referenceData);
    EXPECT_FALSE(doc.lut.value || doc.lut.loaded || doc.preProcessLut.value || doc.preProcessLut.loaded);
    EXPECT_TRUE(doc.note.empty() && doc.tags.empty() && doc.categories.empty());
    // An empty parameter set has a CDL pivot of 0.4, contrast of 1 and the mix values below.
    EXPECT_EQ(doc.params, SFParams());
    EXPECT_EQ(doc.params.cdl.pivot, 0.4);
    EXPECT_EQ(doc.params.cdl.contrast, 1.0);
    EXPECT_EQ(doc.params.preProcessMix, 1.0);
    EXPECT_EQ(doc.params.negativeGamutMix, 0.5);
    EXPECT_EQ(doc.params.global, 1.0);
    EXPECT_NE(X01Doc().uid, X01Doc().uid);
}

TEST(X01DocModel, IntentFromUnderlying)
{
    // Underlying values 0 to 3 each map to an intent; -1, 4 and the int32 minimum give an empty
    // result instead of an out-of-range enum.
    for (std::int32_t value = 0; value <= 3; ++value)
        EXPECT_EQ(vexa::from_underlying<X01DocIntent>(value), X01DocIntent(value));
    for (const std::int32_t value : {-1, 4, std::numeric_limits<std::int32_t>::min()})
        EXPECT_FALSE(vexa::from_underlying<X01DocIntent>(value));
}

TEST(X01DocModel, CopyIsANewLookDetachedFromItsFile)
{
    X01Doc doc;
    doc.name = "Dusk";
    doc.note = "warm";
    doc.tags = {"a"};
    doc.isLutLook = true;
    doc.isInLibrary = true;
    doc.filePath = "/looks/dusk.x01";
    doc.params.sat = 0.25;
    doc.lut.value.emplace();
    doc.lut.value->lutData = {glm::vec3(1.0f)};
    doc.lut.value->compressedData = {1, 2};
    doc.lut.loaded = true;

    // copy keeps the look's content and the loaded LUT but gets a new uid, drops the file path and
    // the LUT-look flag, and is marked changed and arw, while the original stays unchanged.
    const X01Doc copy = doc.copy();
    EXPECT_NE(copy.uid, doc.uid);
    EXPECT_TRUE(vexa::ValidateUUID(copy.uid));
    EXPECT_EQ(copy.name, "Dusk");
    EXPECT_EQ(copy.note, "warm");
    EXPECT_EQ(copy.tags, doc.tags);
    EXPECT_EQ(copy.params, doc.params);
    ASSERT_TRUE(copy.lut.value);
    EXPECT_EQ(copy.lut.value->compressedData, doc.lut.value->compressedData);
    EXPECT_TRUE(copy.lut.loaded);
    EXPECT_FALSE(copy.filePath);
    EXPECT_FALSE(copy.isLutLook);
    // isInLibrary survives the copy even though the file path does not.
    EXPECT_TRUE(copy.isInLibrary);
    EXPECT_TRUE(copy.changed);
    EXPECT_TRUE(copy.arw);
    EXPECT_FALSE(doc.changed);
}

TEST(X01DocModel, SetSFParamsMarksChangedOnlyOnADifference)
{
    X01Doc doc;
    // Equal parameters leave changed false.
    doc.setSFParams(SFParams());
    EXPECT_FALSE(doc.changed);

    SFParams withUID;
    // An empty-string preProcessUID differs from an absent one, so this counts as a change.
    withUID.preProcessUID = "";
    doc.setSFParams(withUID);
    EXPECT_TRUE(doc.changed);
    EXPECT_EQ(doc.params.preProcessUID, "");

    X01Doc nan;
    SFParams withNaN;
    // NaN never compares equal to itself, so parameters holding NaN always look different, and
    // setting the same NaN set a second time marks the document changed again.
    withNaN.cdl.plValue.cmy.y = std::numeric_limits<float>::quiet_NaN();
    nan.setSFParams(withNaN);
    EXPECT_TRUE(nan.changed);
    EXPECT_TRUE(std::isnan(nan.params.cdl.plValue.cmy.y));
    nan.changed = false;
    nan.setSFParams(withNaN);
    EXPECT_TRUE(nan.changed);
}

// An absent text stands for what the standard library's hash gives an empty
// optional, as the parameter set's optional uid hashes.
TEST(X01DocModel, HashChainsTheLookInTheDocumentedOrder)
{
    X01Doc doc;
    doc.name = "Warm";
    doc.note = "for dailies";
    doc.tags = {"day", "exterior"};
    doc.categories = {"film"};
    doc.projectOwner = "";
    doc.albumCover = std::vector<std::uint8_t>{7, 250};
    // Each text enters the chain as its std::hash value; album cover bytes enter one by one as
    // their values 7 and 250.
    const std::hash<std::string> text;
    const std::uint64_t absent = std::hash<std::optional<std::string>>{}(std::nullopt);
    // The order is params hash, name, note, each tag, each category, the two absent optionals
    // around the owner's empty text, then the cover bytes.
    EXPECT_EQ(doc.hash(), hashrule::chain({doc.params.hash(), text("Warm"), text("for dailies"), text("day"),
                                           text("exterior"), text("film"), absent, text(""), absent, 7, 250}));
}

TEST(X01DocModel, HashCoversTheLookButNotItsIdentityOrLUTs)
{
    X01Doc base;
    base.uid = "fixed";
    // Changes to identity, intent, host, flags, blend and either LUT must leave the hash as it
    // was.
    const std::function<void(X01Doc &)> ignored[] = {
        [](X01Doc &d) { d.uid = "other"; },
        [](X01Doc &d) { d.intent = X01DocIntent::Lut; },
        [](X01Doc &d) { d.hostInfo = "host"; },
        [](X01Doc &d) { d.arw = true; },
        [](X01Doc &d) { d.mwsf = true; },
        [](X01Doc &d) { d.projectName = "p"; },
        [](X01Doc &d) { d.isFav = true; },
        [](X01Doc &d) { d.isLocked = true; },
        [](X01Doc &d) { d.isImported = false; },
        [](X01Doc &d) { d.projectVisibleToOther = true; },
        [](X01Doc &d) { d.sfBlend = 0.5f; },
        [](X01Doc &d) { d.lut.value = X01CompressedLUT{}; },
        [](X01Doc &d) { d.preProcessLut.value = X01CompressedLUT{}; },
    };
    for (std::size_t i = 0; i < std::size(ignored); ++i) {
        SCOPED_TRACE(i);
        X01Doc doc = base;
        ignored[i](doc);
        EXPECT_EQ(doc.hash(), base.hash());
    }
    // Each counted change, including setting an optional text to an empty string, must change the
    // hash.
    const std::function<void(X01Doc &)> counted[] = {
        [](X01Doc &d) { d.name = "n"; },
        [](X01Doc &d) { d.note = "n"; },
        [](X01Doc &d) { d.tags = {"t"}; },
        [](X01Doc &d) { d.categories = {"c"}; },
        [](X01Doc &d) { d.library = ""; },
        [](X01Doc &d) { d.projectOwner = ""; },
        [](X01Doc &d) { d.reference = ""; },
        [](X01Doc &d) { d.albumCover = std::vector<std::uint8_t>{0}; },
        [](X01Doc &d) { d.params.sat = 0.5; },
    };
    for (std::size_t i = 0; i < std::size(counted); ++i) {
        SCOPED_TRACE(i);
        X01Doc doc = base;
        counted[i](doc);
        EXPECT_NE(doc.hash(), base.hash());
    }
    X01Doc tagsThenCategories = base;
    tagsThenCategories.tags = {"x"};
    X01Doc categoriesOnly = base;
    categoriesOnly.categories = {"x"};
    // With nothing between the two lists, "x" as a tag hashes the same as "x" as a category.
    EXPECT_EQ(tagsThenCategories.hash(), categoriesOnly.hash()); // one chain over both lists
}

TEST(X01DocModel, OptionalFlagAccessors)
{
    X01Doc doc;
    // Unset optional flags read as false through their accessors.
    EXPECT_FALSE(doc.isFavourite() || doc.isLockedOrNot() || doc.isImportedOrNot());
    // setFavourite(false) stores an explicit false rather than leaving the flag unset.
    doc.setFavourite(false);
    EXPECT_FALSE(doc.isFavourite());
    EXPECT_EQ(doc.isFav, false);
    doc.setFavourite(true);
    doc.isLocked = true;
    doc.isImported = true;
    EXPECT_TRUE(doc.isFavourite() && doc.isLockedOrNot() && doc.isImportedOrNot());
    // None of these setters marks the document changed.
    EXPECT_FALSE(doc.changed);
}

TEST(X01DocModel, AlbumCoverAndReferenceAccessors)
{
    X01Doc doc;
    doc.setAlbumCoverData(std::vector<std::uint8_t>{1, 2, 3});
    EXPECT_EQ(doc.albumCoverImageData(), (std::vector<std::uint8_t>{1, 2, 3}));
    doc.setAlbumCoverData(std::nullopt);
    EXPECT_FALSE(doc.albumCoverImageData());
    EXPECT_FALSE(doc.hasReference());
    // refDataAsString returns an assignable reference, and a stored reference string is what
    // hasReference reports.
    doc.refDataAsString() = "ref";
    EXPECT_TRUE(doc.hasReference());
    EXPECT_EQ(std::as_const(doc).refDataAsString(), "ref");
    // refData exposes the optional reference data itself, so emplace fills it in place.
    doc.refData().emplace().fullHDImageData = "img";
    EXPECT_EQ(std::as_const(doc).refData()->fullHDImageData, "img");
    EXPECT_FALSE(doc.changed);
}

TEST(X01DocModel, DefinitelyIdentity)
{
    X01Doc doc;
    EXPECT_FALSE(doc.isDefinitelyIdentity()); // mwsf is false
    doc.mwsf = true;
    // With mwsf set and no pre-process LUT or global flag, the look counts as definitely identity.
    EXPECT_TRUE(doc.isDefinitelyIdentity());
    // Any pre-process LUT, even an empty one, rules identity out, and the global flag does too.
    doc.preProcessLut.value = X01CompressedLUT{};
    EXPECT_FALSE(doc.isDefinitelyIdentity());
    doc.preProcessLut.value.reset();
    doc.params.globalFlag = true;
    EXPECT_FALSE(doc.isDefinitelyIdentity());
}

} // namespace
