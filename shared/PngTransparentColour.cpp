/*
 * Checks a grey or RGB image's transparency chunk against its colour type, its length and the
 * image's depth before the decoder reads it. A paletted image passes here without a check.
 */
#include "shared/PngTransparentColour.h"

#include "Spdlog/Format.h"

bool checkPngTransparentColour(const PngHeader &header, const std::vector<PngChunk> &chunks, std::string &error)
{
    if (header.paletted())
        return true;
    for (const PngChunk &chunk : chunks) {
        if (chunk.type() != "tRNS")
            continue;
        // Colour types with the alpha bit (4) carry their transparency in
        // every pixel; the decoder's refusal would name no reason.
        if ((header.colourType & 4) != 0) {
            error = fmt::format("{} PNG with a transparency chunk", header.colourType == 4 ? "grey and alpha" : "RGBA");
            return false;
        }
        const std::span<const std::uint8_t> data = chunk.data();
        // A grey image needs 2 bytes and an RGB image needs 6.
        if (data.size() != 2 * header.channels()) {
            error = fmt::format("PNG transparent colour of {} bytes, its image's needs {}", data.size(),
                                2 * header.channels());
            return false;
        }
        for (std::size_t at = 0; at < data.size(); at += 2) {
            const std::uint32_t sample = std::uint32_t{data[at]} << 8 | data[at + 1];
            // At depth 8, a sample of 0x0100 is refused, even though its low byte, 0, is a valid
            // value. At depth 16, no sample can be refused.
            if (sample >> header.depth != 0) {
                error = fmt::format("PNG transparent colour has a sample of {}, more than {} bits hold", sample,
                                    header.depth);
                return false;
            }
        }
    }
    return true;
}
