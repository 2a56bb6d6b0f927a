/*
 * Builds look-document text and LUT payloads as a file on disk holds them. element and document
 * nest text in tags beneath the XML declaration, and lutElement writes a LUT's dimension count,
 * size, code and the base64 of its compressed bytes. entryBytes turns vec3 entries into
 * little-endian float bytes, which storedLZ4Stream or compressed wrap before they reach
 * lutElement. writeFile and readFile move text to and from disk in binary mode.
 */
#pragma once

// Texts and payloads for the look-document tests, built the way a file on
// disk holds them.

#include "Util/Base64.h"
#include "Util/Compression.h"

#include <glm/vec3.hpp>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace x01test {

inline const char *const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

inline std::string element(const std::string &tag, const std::string &text)
{
    return "<" + tag + ">" + text + "</" + tag + ">";
}

inline std::string document(const std::string &body)
{
    return kDeclaration + element("x01Doc", body) + "\n";
}

inline std::string lutElement(const std::string &tag, int dimensions, int size, int code,
                              const std::vector<std::uint8_t> &compressed)
{
    // Children go in the order XL_ND, XL_S, XL_C, XL_LD, with their text placed as given and not
    // escaped.
    return element(tag, element("XL_ND", std::to_string(dimensions)) + element("XL_S", std::to_string(size)) +
                            element("XL_C", std::to_string(code)) +
                            element("XL_LD", vexa::base64encode(compressed)));
}

// The 2x2x2 identity LUT, red varying fastest.
inline std::vector<glm::vec3> identityEntries()
{
    // With red innermost, an entry's index is r + 2g + 4b, so index 5 holds (1, 0, 1).
    std::vector<glm::vec3> entries;
    for (int b = 0; b < 2; ++b)
        for (int g = 0; g < 2; ++g)
            for (int r = 0; r < 2; ++r)
                entries.emplace_back(float(r), float(g), float(b));
    return entries;
}

inline void appendU32LE(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    // Low byte first: 0x01020304 appends 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(std::uint8_t(value >> shift));
}

inline std::vector<std::uint8_t> entryBytes(const std::vector<glm::vec3> &entries)
{
    std::vector<std::uint8_t> bytes;
    for (const glm::vec3 &entry : entries) {
        // bit_cast keeps each float's exact bits, giving 12 bytes per entry, so the 8 identity
        // entries give 96 bytes.
        appendU32LE(bytes, std::bit_cast<std::uint32_t>(entry.x));
        appendU32LE(bytes, std::bit_cast<std::uint32_t>(entry.y));
        appendU32LE(bytes, std::bit_cast<std::uint32_t>(entry.z));
    }
    return bytes;
}

// An LZ4 stream of one uncompressed ("bv4-") block.
inline std::vector<std::uint8_t> storedLZ4Stream(const std::vector<std::uint8_t> &raw)
{
    std::vector<std::uint8_t> stream{'b', 'v', '4', '-'};
    // The length counts raw bytes only: 96 raw bytes are written as 60 00 00 00 before them.
    appendU32LE(stream, std::uint32_t(raw.size()));
    stream.insert(stream.end(), raw.begin(), raw.end());
    stream.insert(stream.end(), {'b', 'v', '4', '$'});
    return stream;
}

inline std::vector<std::uint8_t> compressed(vexa::CompressionAlgorithm algorithm, const std::vector<std::uint8_t> &raw)
{
    return vexa::compress(algorithm, raw).value();
}

inline void writeFile(const std::filesystem::path &path, const std::string &text)
{
    // The temporary stream is flushed and closed when the statement ends, so the file is complete
    // once this returns.
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file; a file that cannot be opened gives an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace x01test
