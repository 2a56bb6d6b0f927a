#pragma once

// Look documents for the LUT tests, written by our own writer, and a capture
// of the plug-in's shared log.

#include "Shared/X01Doc.h"
#include "shared/Logger.h"

#include <spdlog/sinks/ostream_sink.h>

#include <glm/vec3.hpp>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace lutstest {

// A LUT whose entry i is (i, i + 0.25, i + 0.5) / count, so every value
// tells where it came from.
inline std::vector<glm::vec3> numberedEntries(std::size_t count)
{
    std::vector<glm::vec3> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const float base = static_cast<float>(i) / static_cast<float>(count);
        entries.emplace_back(base, base + 0.25f / static_cast<float>(count), base + 0.5f / static_cast<float>(count));
    }
    return entries;
}

// Writes a look document carrying a LUT of the given kind and size with the
// given entries (which need not match the size).
inline void writeLutDocument(const std::filesystem::path &path, int dimensions, int size,
                             std::vector<glm::vec3> entries,
                             vexa::CompressionAlgorithm algorithm = vexa::CompressionAlgorithm::Zlib)
{
    vexa::X01Doc doc;
    doc.name = path.stem().string();
    vexa::X01CompressedLUT lut;
    lut.lutData = std::move(entries);
    lut.dimensions = dimensions;
    lut.size = size;
    lut.algorithm = algorithm;
    lut.processUncompressedData();
    doc.lut.value = std::move(lut);
    doc.lut.loaded = true;
    doc.exportToFile(path);
}

// Writes a look document with a 2-entry identity LUT, a curve (dimensions 1)
// or a cube (dimensions 3, red fastest).
inline void writeIdentityLutDocument(const std::filesystem::path &path, int dimensions)
{
    std::vector<glm::vec3> entries;
    if (dimensions == 1) {
        entries = {glm::vec3(0.0f), glm::vec3(1.0f)};
    } else {
        for (int b = 0; b < 2; ++b)
            for (int g = 0; g < 2; ++g)
                for (int r = 0; r < 2; ++r)
                    entries.emplace_back(float(r), float(g), float(b));
    }
    writeLutDocument(path, dimensions, 2, std::move(entries));
}

// Routes the plug-in's shared log into a string for the lifetime of the
// object (each test case runs in its own process).
class CapturedPluginLog {
public:
    CapturedPluginLog()
    {
        auto logger = std::make_shared<spdlog::logger>("captured",
                                                       std::make_shared<spdlog::sinks::ostream_sink_mt>(stream_));
        logger->set_pattern("%v");
        logger->set_level(spdlog::level::trace);
        glLog::s_logger = logger;
    }
    ~CapturedPluginLog() { glLog::s_logger.reset(); }

    std::string text() const { return stream_.str(); }

private:
    std::ostringstream stream_;
};

} // namespace lutstest
