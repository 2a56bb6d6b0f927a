#pragma once

#include <ImfHeader.h>

#include <cstdint>
#include <istream>
#include <memory>
#include <string>

// Refuses a block of an OpenEXR file's pixels (a band of the lines its
// compression decodes at once, or a tile) whose data decodes to fewer or
// more bytes than its pixels take. Without compression, and with RLE, ZIPS
// and ZIP, OpenEXR's reader of whole files takes such a block and fills
// what it lacks from what its buffer held, the block before; the other
// compressions check the size themselves, and their blocks are left to it.
// So are those of a part in bands of many lines with a channel sampled less
// often than once a band, which the core library cannot find.
// The block is decoded by OpenEXR's core library, from the stream the file
// is read from, which is left where it was.
class ExrBlockCheck {
public:
    // The check of the one part of the file at path, read from the stream
    // of its fileSize bytes, whose header OpenEXR's reader of whole files
    // read as header.
    ExrBlockCheck(const std::string &path, std::istream &file, std::uintmax_t fileSize, const Imf::Header &header);
    ~ExrBlockCheck();
    ExrBlockCheck(const ExrBlockCheck &) = delete;
    ExrBlockCheck &operator=(const ExrBlockCheck &) = delete;

    // The band of lines from line y of a scanline part; throws
    // std::runtime_error with the reason.
    void checkLines(int y);
    // The tile (x, y) of a tiled part's full-resolution level; throws
    // std::runtime_error with the reason.
    void checkTile(int x, int y);

    struct Reader;

private:
    std::unique_ptr<Reader> reader_;
};
