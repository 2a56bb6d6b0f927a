#include "CompressionCoders.h"

#include "Util/Compression.h"

#include <climits>

namespace vexa {
namespace {
// Each byte of an LZ4 block yields at most this many output bytes (a run of
// 255-valued length bytes), so no valid block expands further.
constexpr std::uint64_t kMaxLZ4Expansion = 255;
} // namespace

bool lz4BlockSizesPlausible(std::uint64_t rawSize, std::uint64_t compressedSize)
{
    return compressedSize <= INT_MAX && rawSize <= compressedSize * kMaxLZ4Expansion &&
           rawSize <= kMaxDecompressedSize;
}

} // namespace vexa
