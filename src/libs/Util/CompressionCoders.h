#pragma once

// The coders behind vexa::compress and vexa::decompress, one pair per kind.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vexa {

using ByteSpan = std::span<const std::uint8_t>;
using OptionalBytes = std::optional<std::vector<std::uint8_t>>;

OptionalBytes decompressLZMA(ByteSpan data);
OptionalBytes compressLZMA(ByteSpan data);

OptionalBytes decompressDeflate(ByteSpan data);
OptionalBytes compressDeflate(ByteSpan data);

OptionalBytes decompressLZ4Stream(ByteSpan data);
OptionalBytes compressLZ4Stream(ByteSpan data);

// Whether one LZ4 block may be decoded at all: the compressed size fits the
// library's int count, and the raw size is neither beyond what LZ4 can expand
// that many bytes to nor beyond kMaxDecompressedSize. Checked before any
// output is allocated, since both sizes come from outside.
bool lz4BlockSizesPlausible(std::uint64_t rawSize, std::uint64_t compressedSize);

} // namespace vexa
