/*
 * Checks the sample looks that ship with the plug-in. Every regular file under the sample folder
 * is read as a document. Each one must hold a valid LUT that visibly changes colours, have the Lut
 * intent, and be named after itself. Across the whole library, every codec and every 3D lattice
 * size must appear, plus at least one 1D curve. A separate test reads the Rec709 output look
 * directly and checks its uid.
 */
#include "Shared/X01Doc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct SampleLook {
    fs::path file;
    vexa::X01Doc doc;
};

std::vector<SampleLook> readSampleLibrary()
{
    std::vector<SampleLook> looks;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(SHADEFORGE_SAMPLE_LOOKS)) {
        if (!entry.is_regular_file())
            continue;
        // fromFile returns either the document or an error text; a file that fails to read is
        // reported as a non-fatal failure and left out of the result.
        auto read = vexa::X01Doc::fromFile(entry.path(), SHADEFORGE_SAMPLE_LOOKS, true);
        if (auto *doc = std::get_if<vexa::X01Doc>(&read))
            looks.push_back({entry.path(), std::move(*doc)});
        else
            ADD_FAILURE() << entry.path() << ": " << std::get<std::string>(read);
    }
    return looks;
}

// The largest distance of any entry from what the identity holds there.
float distanceFromIdentity(const vexa::X01CompressedLUT &lut)
{
    float largest = 0.0f;
    const int size = lut.size;
    for (std::size_t i = 0; i < lut.lutData.size(); ++i) {
        // Index modulo size, scaled to 0..1 over size - 1. For size 17, index 18 gives 1 / 16 =
        // 0.0625. In a 3D table red varies fastest, then green (i / size), then blue (i / size /
        // size). A 1D table puts the same value on all three channels.
        const auto coordinate = [size](std::size_t index) { return static_cast<float>(index % size) / (size - 1); };
        const glm::vec3 identity = lut.dimensions == 1
                                       ? glm::vec3(coordinate(i))
                                       : glm::vec3(coordinate(i), coordinate(i / size), coordinate(i / size / size));
        for (int c = 0; c < 3; ++c)
            largest = std::max(largest, std::fabs(lut.lutData[i][c] - identity[c]));
    }
    return largest;
}

TEST(SampleLibrary, EveryLookCarriesADisplayLUTThatChangesTheImage)
{
    std::vector<SampleLook> looks = readSampleLibrary();
    // A lower bound on the file count, so an empty or missing folder cannot pass the loop below
    // with nothing checked.
    ASSERT_GE(looks.size(), 10u);
    for (SampleLook &look : looks) {
        SCOPED_TRACE(look.file.string());
        const std::optional<vexa::X01CompressedLUT> &lut = look.doc.compressedLUT();
        ASSERT_TRUE(lut.has_value());
        ASSERT_TRUE(lut->dimensions == 1 || lut->dimensions == 3);
        const std::size_t edge = static_cast<std::size_t>(lut->size);
        // A 3D table holds edge cubed entries, for example 33 gives 35937; a 1D curve holds edge
        // entries.
        EXPECT_EQ(lut->lutData.size(), lut->dimensions == 3 ? edge * edge * edge : edge);
        for (const glm::vec3 &entry : lut->lutData)
            ASSERT_TRUE(entry.r >= 0 && entry.r <= 1 && entry.g >= 0 && entry.g <= 1 && entry.b >= 0 && entry.b <= 1);
        // The largest channel deviation from identity must exceed 0.03, so a LUT that is close to
        // identity fails.
        EXPECT_GT(distanceFromIdentity(*lut), 0.03f);
        EXPECT_EQ(look.doc.intent, vexa::X01DocIntent::Lut);
        // The file name must be the document's own name plus the .x01 extension.
        EXPECT_EQ(look.file.filename(), look.doc.name + ".x01");
    }
}

TEST(SampleLibrary, UsesEveryCodecAndEveryLatticeSize)
{
    std::set<vexa::CompressionAlgorithm> codecs;
    std::set<int> latticeSizes;
    int curves = 0;
    for (SampleLook &look : readSampleLibrary()) {
        const std::optional<vexa::X01CompressedLUT> &lut = look.doc.compressedLUT();
        ASSERT_TRUE(lut.has_value()) << look.file;
        codecs.insert(*lut->algorithm);
        if (lut->dimensions == 3)
            latticeSizes.insert(lut->size);
        else
            ++curves;
    }
    // Exactly these three codecs, no more and no fewer.
    EXPECT_EQ(codecs, (std::set{vexa::CompressionAlgorithm::LZ4, vexa::CompressionAlgorithm::LZMA,
                                vexa::CompressionAlgorithm::Zlib}));
    // Only 3D tables count toward the lattice sizes; 1D curves are counted separately.
    EXPECT_EQ(latticeSizes, (std::set{17, 33, 65}));
    EXPECT_GE(curves, 1);
}

// The effect's default output profile is found by this uid.
TEST(SampleLibrary, Rec709OutputLookCarriesTheDefaultOutputUID)
{
    const auto read = vexa::X01Doc::fromFile(fs::path(SHADEFORGE_SAMPLE_LOOKS) / "ODT" / "REC709.x01",
                                             SHADEFORGE_SAMPLE_LOOKS, true);
    ASSERT_TRUE(std::holds_alternative<vexa::X01Doc>(read));
    EXPECT_EQ(std::get<vexa::X01Doc>(read).uid, "88181F53-F403-41D6-BC80-D199E01D0C62");
}

} // namespace
