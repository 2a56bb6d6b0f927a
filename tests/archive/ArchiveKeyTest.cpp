/*
 * Checks that archiveKey returns the same kArchiveKeySize bytes on every call, with more than 32
 * distinct byte values among them. It also checks that the built library holds neither the key's
 * first quarter as raw bytes nor its first 18 bytes as lowercase hex text.
 */
#include "TestFiles.h"

#include "shared/ArchiveKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

TEST(ArchiveKey, Is144StableBytes)
{
    const std::vector<std::uint8_t> key = archiveKey();
    ASSERT_EQ(key.size(), kArchiveKeySize);
    EXPECT_EQ(archiveKey(), key);
    // A real key, not a constant fill.
    EXPECT_GT(std::set<std::uint8_t>(key.begin(), key.end()).size(), 32u);
}

TEST(ArchiveKey, IsNotStoredAsOnePieceInTheLibrary)
{
    const std::vector<std::uint8_t> library = readBytes(SHADEFORGE_CATALOGUE_LIBRARY);
    // Keeps the search from passing on an empty or missing file.
    ASSERT_GT(library.size(), 1000u);
    const std::vector<std::uint8_t> key = archiveKey();
    // Not even a quarter of the key stands in one run.
    const auto quarter = key.begin() + kArchiveKeySize / 4;
    EXPECT_EQ(std::search(library.begin(), library.end(), key.begin(), quarter), library.end());

    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t byte : key) {
        // High nibble first, so 0xA7 becomes "a7".
        hex += kHex[byte >> 4];
        hex += kHex[byte & 15];
    }
    const std::string_view text(reinterpret_cast<const char *>(library.data()), library.size());
    // 36 hex characters cover the first 18 key bytes.
    EXPECT_EQ(text.find(hex.substr(0, 36)), std::string_view::npos);
}

} // namespace
