#include "PngFiles.h"

#include "shared/PngChunks.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using lutstest::headerData;
using lutstest::pngOfChunks;

using Chunk = std::pair<std::string, std::vector<std::uint8_t>>;

constexpr std::uint64_t kAnyListSize = std::numeric_limits<std::uint64_t>::max();

// The type and data of each listed chunk, to compare with what was written.
std::vector<Chunk> typesAndData(const std::vector<PngChunk> &list)
{
    std::vector<Chunk> chunks;
    for (const PngChunk &chunk : list)
        chunks.emplace_back(std::string(chunk.type()), std::vector<std::uint8_t>(chunk.data().begin(), chunk.data().end()));
    return chunks;
}

// Only the chunks read after the walk are listed, in one block of their
// number: ancillary chunks and empty image data chunks are walked and
// checked, and an empty image data chunk is noted.
TEST(PngChunks, ListsOnlyTheChunksReadAfterTheWalk)
{
    const Chunk rgbaHeader{"IHDR", headerData(2, 2, 8, 6, false)};
    const Chunk empty{"IDAT", {}};
    const Chunk text{"tEXt", {'a', 0, 'b'}};
    const Chunk unknown{"abCD", {}};
    const Chunk end{"IEND", {}};
    const struct {
        const char *what;
        std::vector<Chunk> chunks;
        std::vector<Chunk> listed;
        bool emptyImageData;
    } cases[] = {
        {"ancillary and empty image data chunks before, inside and after the data",
         {rgbaHeader, unknown, empty, text, {"IDAT", {1, 2, 3}}, empty, {"IDAT", {4, 5}}, unknown, empty},
         {rgbaHeader, {"IDAT", {1, 2, 3}}, {"IDAT", {4, 5}}, end},
         true},
        {"ancillary chunks only",
         {rgbaHeader, text, {"IDAT", {1}}, unknown, {"IDAT", {2}}, text},
         {rgbaHeader, {"IDAT", {1}}, {"IDAT", {2}}, end},
         false},
        {"paletted with alphas",
         {{"IHDR", headerData(1, 1, 8, 3, false)}, text, {"PLTE", {1, 2, 3}}, {"tRNS", {0}}, unknown, {"IDAT", {1}}},
         {{"IHDR", headerData(1, 1, 8, 3, false)}, {"PLTE", {1, 2, 3}}, {"tRNS", {0}}, {"IDAT", {1}}, end},
         false},
        // What reads the chunks checks a palette in an image of any kind.
        {"RGB with a palette and a transparent colour",
         {{"IHDR", headerData(1, 1, 8, 2, false)}, {"PLTE", {1, 2, 3}}, text, {"tRNS", {0, 1, 0, 2, 0, 3}},
          {"IDAT", {1}}},
         {{"IHDR", headerData(1, 1, 8, 2, false)}, {"PLTE", {1, 2, 3}}, {"tRNS", {0, 1, 0, 2, 0, 3}}, {"IDAT", {1}},
          end},
         false},
        {"grey with a transparent colour and an empty image data chunk",
         {{"IHDR", headerData(1, 1, 8, 0, false)}, {"tRNS", {0, 1}}, empty, {"IDAT", {1}}},
         {{"IHDR", headerData(1, 1, 8, 0, false)}, {"tRNS", {0, 1}}, {"IDAT", {1}}, end},
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> png = pngOfChunks(c.chunks);
        std::string error;
        const std::optional<PngChunks> chunks = readPngChunks(png, kAnyListSize, error);
        ASSERT_TRUE(chunks) << error;
        EXPECT_EQ(typesAndData(chunks->list), c.listed);
        EXPECT_EQ(chunks->emptyImageData, c.emptyImageData);
        EXPECT_EQ(chunks->list.capacity(), chunks->list.size());
        EXPECT_EQ(chunks->listBytes(), c.listed.size() * sizeof(PngChunk));
    }
}

// The walk refuses a PNG as soon as listing its chunks would take more than
// it is allowed, counting only the chunks it lists: a thousand empty
// ancillary chunks and a thousand empty image data chunks take nothing.
TEST(PngChunks, AListLargerThanAllowedIsRefusedAtTheChunkThatPassesTheBound)
{
    // The header at byte 8, the ancillary chunks from 33, the first image data
    // at 12033, the empty ones from 12046, the second at 24046, the end at
    // 24059: four chunks to list.
    std::vector<Chunk> chunks{{"IHDR", headerData(1, 1, 8, 0, false)}};
    chunks.insert(chunks.end(), 1000, Chunk{"abCD", {}});
    chunks.emplace_back("IDAT", std::vector<std::uint8_t>{1});
    chunks.insert(chunks.end(), 1000, Chunk{"IDAT", {}});
    chunks.emplace_back("IDAT", std::vector<std::uint8_t>{2});
    const std::vector<std::uint8_t> png = pngOfChunks(chunks);
    const std::uint64_t four = 4 * sizeof(PngChunk);
    const struct {
        std::uint64_t allowed;
        const char *reason; // empty when the chunks are listed
    } cases[] = {
        {four, ""},
        {four - 1, "PNG has too many chunks to read: listing the one at byte 24059 takes more than the 63 bytes "
                   "allowed"},
        {four - sizeof(PngChunk) - 1, "PNG has too many chunks to read: listing the one at byte 24046 takes more "
                                      "than the 47 bytes allowed"},
        {sizeof(PngChunk) - 1, "PNG has too many chunks to read: listing the one at byte 8 takes more than the 15 "
                               "bytes allowed"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.allowed);
        std::string error;
        const std::optional<PngChunks> listed = readPngChunks(png, c.allowed, error);
        if (*c.reason == '\0') {
            ASSERT_TRUE(listed) << error;
            EXPECT_EQ(listed->listBytes(), c.allowed);
            EXPECT_TRUE(listed->emptyImageData);
        } else {
            EXPECT_FALSE(listed);
            EXPECT_EQ(error, c.reason);
        }
    }
}

} // namespace
