#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Archive bytes put together by hand, independently of the writer: a size
// field, the index records scrambled as one block, and the payloads each
// scrambled from key position 0.
struct RawRecord {
    std::string name; // its bytes fill the name field from the start, up to 256
    std::uint32_t offset;
    std::uint32_t size;
};

struct RawArchive {
    std::vector<RawRecord> records;
    std::vector<std::vector<std::uint8_t>> payloads; // appended in this order
    // Written into the size field; records × 264 unless set.
    std::uint32_t indexSize = 0;
    bool customIndexSize = false;
    // Extra bytes that follow the records inside the index block.
    std::vector<std::uint8_t> indexTail;
};

std::vector<std::uint8_t> encodeArchive(const RawArchive &archive);

// The offset at which payload number index starts when the payloads follow
// an index of recordCount records back to back.
std::uint32_t payloadOffset(std::size_t recordCount, const std::vector<std::vector<std::uint8_t>> &payloads,
                            std::size_t index);

// A well-formed archive of the given entries, laid out as the writer lays
// them out (entries must be given in name order).
RawArchive wellFormedArchive(const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> &entries);
