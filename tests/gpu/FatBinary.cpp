/*
 * Reads the whole ELF file into memory, finds its ".nv_fatbin" section through the section-name
 * string table, then walks the fat binaries packed in that section one after another. Each PTX or
 * ELF entry becomes a FatBinaryEntry with its architecture, and a PTX entry also gets its text,
 * uncompressed when it starts with a zstd frame. Every fixed-size read goes through readAt, so a
 * truncated or missing file ends in std::runtime_error, not a read past the buffer.
 */
#include "FatBinary.h"

#include <elf.h>
#include <zstd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

constexpr std::uint32_t kFatBinaryMagic = 0xBA55ED50;
constexpr std::uint16_t kPtxKind = 1;
constexpr std::uint16_t kElfKind = 2;

template <typename T> T readAt(const std::vector<char> &bytes, std::size_t offset)
{
    // Testing offset first keeps bytes.size() - offset from wrapping; for a 100-byte file, offset
    // 98 and a 4-byte T, 2 < 4 throws.
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T))
        throw std::runtime_error("read past the end of the file");
    // Copying into a local instead of casting the pointer avoids reading a misaligned value in
    // place.
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// The offset and size of the named section.
bool findSection(const std::vector<char> &file, const char *name, std::size_t &offset, std::size_t &size)
{
    const auto header = readAt<Elf64_Ehdr>(file, 0);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        throw std::runtime_error("not a 64-bit ELF file");
    // The header at index e_shstrndx describes the string table, and each section's sh_name is an
    // offset into it.
    const auto names = readAt<Elf64_Shdr>(file, header.e_shoff + std::size_t(header.e_shstrndx) * sizeof(Elf64_Shdr));
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        const auto section = readAt<Elf64_Shdr>(file, header.e_shoff + i * sizeof(Elf64_Shdr));
        const std::size_t nameOffset = names.sh_offset + section.sh_name;
        // The length bound stops the compare at the file's end; a stored name that merely starts
        // with name differs at its next byte, so only an exact name matches, the first one found.
        if (nameOffset < file.size() && std::strncmp(file.data() + nameOffset, name, file.size() - nameOffset) == 0) {
            offset = section.sh_offset;
            size = section.sh_size;
            return true;
        }
    }
    return false;
}

// A PTX entry's payload as text: nvcc stores it zstd-compressed unless told
// otherwise, after a header whose length the entry gives.
std::string ptxText(const std::vector<char> &file, std::size_t payload, std::size_t size)
{
    if (payload > file.size() || file.size() - payload < size)
        throw std::runtime_error("PTX entry past the end of the file");
    const char *bytes = file.data() + payload;
    // Under 4 bytes, or without the zstd magic, the payload is plain text cut at its first NUL.
    if (size < 4 || readAt<std::uint32_t>(file, payload) != ZSTD_MAGICNUMBER)
        return std::string(bytes, std::find(bytes, bytes + size, '\0'));
    // Only the frame's own bytes go to the decompressor, leaving any padding after it out.
    const std::size_t frame = ZSTD_findFrameCompressedSize(bytes, size);
    const unsigned long long length = ZSTD_getFrameContentSize(bytes, size);
    // The output buffer is sized from the declared content size, so a frame without one is
    // refused.
    if (ZSTD_isError(frame) || length == ZSTD_CONTENTSIZE_ERROR || length == ZSTD_CONTENTSIZE_UNKNOWN)
        throw std::runtime_error("PTX entry is not a whole zstd frame");
    std::string text(length, '\0');
    const std::size_t made = ZSTD_decompress(text.data(), text.size(), bytes, frame);
    if (ZSTD_isError(made) || made != length)
        throw std::runtime_error("PTX entry does not uncompress");
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    return text;
}

} // namespace

std::vector<FatBinaryEntry> fatBinaryEntries(const std::string &elfPath)
{
    std::ifstream in(elfPath, std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), {});
    std::size_t offset = 0;
    std::size_t size = 0;
    std::vector<FatBinaryEntry> entries;
    if (!findSection(file, ".nv_fatbin", offset, size))
        return entries;
    const std::size_t end = offset + size;
    // Fat binaries follow each other: a 16-byte header (magic, version,
    // header size, payload size), then entries of their own header (kind,
    // header size, payload size, and the architecture at byte 28).
    while (offset + 16 <= end) {
        if (readAt<std::uint32_t>(file, offset) != kFatBinaryMagic)
            break; // alignment padding after the last one
        // Header size sits at byte 6 and payload size at byte 8: at offset 0 with a 16-byte header
        // and a 0x100 payload, the entries span bytes 16 to 272.
        const std::size_t payloadStart = offset + readAt<std::uint16_t>(file, offset + 6);
        const std::size_t payloadEnd = payloadStart + readAt<std::uint64_t>(file, offset + 8);
        for (std::size_t entry = payloadStart; entry < payloadEnd;) {
            const auto kind = readAt<std::uint16_t>(file, entry);
            if (kind != kPtxKind && kind != kElfKind)
                throw std::runtime_error("unknown fat binary entry kind " + std::to_string(kind));
            const auto headerSize = readAt<std::uint32_t>(file, entry + 4);
            const auto entrySize = readAt<std::uint64_t>(file, entry + 8);
            // An entry of no length would never advance the loop.
            if (headerSize + entrySize == 0)
                throw std::runtime_error("fat binary entry of no length");
            const bool ptx = kind == kPtxKind;
            entries.push_back({ptx, static_cast<int>(readAt<std::uint32_t>(file, entry + 28)),
                               ptx ? ptxText(file, entry + headerSize, entrySize) : std::string()});
            entry += headerSize + entrySize;
        }
        // A fat binary of no length would be read again forever.
        if (payloadEnd <= offset)
            throw std::runtime_error("fat binary of no length");
        // The next fat binary starts where this payload ends.
        offset = payloadEnd;
    }
    return entries;
}
