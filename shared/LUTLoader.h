#pragma once

#include "Shared/X01CompressedLUT.h"
#include "shared/LutLimits.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class FileArchive;
struct PluginParams;

// The largest edge size, at most bound, whose LUT of the given dimension
// count has no more than entries entries.
constexpr std::uint32_t largestEdgeWithin(std::uint64_t entries, int dimensions, std::uint32_t bound)
{
    for (std::uint32_t edge = bound; edge > 0; --edge) {
        std::uint64_t needed = 1;
        for (int axis = 0; axis < dimensions; ++axis)
            needed *= edge;
        if (needed <= entries)
            return edge;
    }
    return 0;
}

enum ELUTType : std::int32_t {
    LUT3D = 0,
    LUT1D = 1,
};

// One colour LUT as RGB float triples in file order (for a 3D LUT red varies
// fastest, then green, then blue), with its edge size and kind. Reads .cube
// text from memory, from a bundle archive entry or from a file, and writes
// 3D .cube files.
class LUTLoader {
public:
    // Largest 3D edge size accepted from .cube text: larger ones are refused
    // instead of allocating without bound. 1D tables are bounded by
    // kMaxLut1DSize.
    static constexpr std::uint32_t kMax3DSize = 256;
    // Largest edge sizes accepted from a look document: its LUT is unpacked
    // whole before it is read, so every size accepted fits what the decoders
    // hand out (205 for a cube).
    static constexpr std::uint32_t kMax3DDocumentSize =
        largestEdgeWithin(vexa::X01CompressedLUT::kMaxEntries, 3, kMax3DSize);
    static constexpr std::uint32_t kMax1DDocumentSize =
        largestEdgeWithin(vexa::X01CompressedLUT::kMaxEntries, 1, kMaxLut1DSize);

    LUTLoader();
    ~LUTLoader();

    // Parses .cube text; the text ends at the first zero byte or at the end
    // of the vector. After a failure the loader holds no entries (size 0).
    bool load(const std::vector<std::uint8_t> &text);
    // Loads the named archive entry; a second load of the entry already held
    // reads nothing.
    bool load(FileArchive *archive, const std::string &name);
    // Loads a .cube file from disk.
    bool load(const std::string &path);

    // Writes values (red fastest, at least 3·dims³ floats) as a 3D .cube file,
    // appending ".cube" to a path that does not end in it. False when the
    // file cannot be opened or written.
    static bool save(const std::string &path, const std::vector<float> &values, std::uint32_t dims, ELUTType type);

    // Takes the LUT a look document carries (its XLK3 element). Fails when
    // the document does not read, holds no LUT, or holds one whose kind, size
    // or data do not fit together. Exceptions of the document reader (a LUT
    // element that does not parse, file-system errors) reach the caller.
    bool loadX01(std::filesystem::path path);
    // Reads a look document's name and parameter set into params; the members
    // the document does not carry keep their values. On failure params is
    // untouched.
    static bool importX01(const std::string &path, PluginParams &params);
    // Writes params as a new look document without LUTs. categories and tags
    // are comma-separated lists. std::system_error when the file cannot be
    // written; otherwise true.
    static bool exportX01(const std::string &path, const PluginParams &params, const std::string &name,
                          const std::string &note, const std::string &categories, const std::string &tags);

    const float *getPtr() const;
    std::uint32_t getDimensions() const;
    ELUTType getLUTType() const;
    std::string getUID() const;

private:
    bool holdsSource(const std::string &source) const;
    bool parse(const std::vector<std::uint8_t> &text);
    bool loadFrom(const std::vector<std::uint8_t> &text, const std::string &source);

    std::vector<float> m_data;
    std::uint32_t m_dims = 0;
    ELUTType m_type = LUT3D;
    std::string m_source;
    std::string m_uid;
};

// Takes the next line of .cube text ending at delimiter off the front of
// text: skips empty lines and lines with "#" in the first column, drops one
// trailing CR or LF and upper-cases the line (ASCII only, whatever the
// locale). False when the text holds no further line.
bool readLine(std::string_view &text, std::string &line, char delimiter);
