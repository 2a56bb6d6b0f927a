/*
 * Builds archive files byte by byte without going through FileArchive, so tests can compare the
 * writer's output with an independent encoding and feed the reader hand-made or damaged layouts.
 * encodeArchive writes the unscrambled size field, then the index records plus indexTail scrambled
 * as one block, then each payload scrambled on its own from key position 0. payloadOffset and
 * wellFormedArchive compute where each payload lands in that layout.
 */
#include "ArchiveBytes.h"

#include "shared/ArchiveKey.h"

#include <algorithm>

namespace {

// Least significant byte first: 264 becomes 08 01 00 00.
void appendLittleEndian32(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// XOR with the key repeated from position 0, so applying it twice restores the block; the key must
// not be empty, as the index is taken modulo its size.
void scramble(std::vector<std::uint8_t> &block, const std::vector<std::uint8_t> &key)
{
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(block[i] ^ key[i % key.size()]);
}

} // namespace

std::vector<std::uint8_t> encodeArchive(const RawArchive &archive)
{
    const std::vector<std::uint8_t> key = archiveKey();

    std::vector<std::uint8_t> index;
    for (const RawRecord &record : archive.records) {
        // Zero-padded to 256 bytes; a longer name is cut at 256, so any name of 256 bytes or more
        // leaves no zero inside its field.
        std::vector<std::uint8_t> name(256, 0);
        std::copy_n(record.name.begin(), std::min<std::size_t>(record.name.size(), 256), name.begin());
        index.insert(index.end(), name.begin(), name.end());
        appendLittleEndian32(index, record.offset);
        appendLittleEndian32(index, record.size);
    }
    index.insert(index.end(), archive.indexTail.begin(), archive.indexTail.end());
    scramble(index, key);

    std::size_t total = 4 + index.size();
    for (const std::vector<std::uint8_t> &payload : archive.payloads)
        total += payload.size();
    std::vector<std::uint8_t> out;
    out.reserve(total);
    // The default counts whole records only, so indexTail is outside the size field unless
    // customIndexSize is set.
    appendLittleEndian32(out, archive.customIndexSize ? archive.indexSize
                                                      : static_cast<std::uint32_t>(archive.records.size() * 264));
    out.insert(out.end(), index.begin(), index.end());
    // Taken by value so scrambling changes a copy and the const archive keeps its plain payloads.
    for (std::vector<std::uint8_t> payload : archive.payloads) {
        scramble(payload, key);
        out.insert(out.end(), payload.begin(), payload.end());
    }
    return out;
}

std::uint32_t payloadOffset(std::size_t recordCount, const std::vector<std::vector<std::uint8_t>> &payloads,
                            std::size_t index)
{
    // Example: with two records and a first payload of 11 bytes, payload 1 starts at 4 + 2 × 264 +
    // 11 = 543.
    std::size_t offset = 4 + recordCount * 264;
    for (std::size_t i = 0; i < index; ++i)
        offset += payloads[i].size();
    return static_cast<std::uint32_t>(offset);
}

RawArchive wellFormedArchive(const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> &entries)
{
    RawArchive archive;
    // All payloads are stored before any record, because payloadOffset reads the sizes of those
    // before each index.
    for (const auto &entry : entries)
        archive.payloads.push_back(entry.second);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        archive.records.push_back({entries[i].first, payloadOffset(entries.size(), archive.payloads, i),
                                   static_cast<std::uint32_t>(entries[i].second.size())});
    }
    return archive;
}
