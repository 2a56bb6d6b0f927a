// The catalogue match over a look library of 2,000 documents, each carrying
// a LUT the match must not unpack. Target: the whole match well under one
// second, reported as time per look.

#include "shared/CatalogueMatch.h"
#include "shared/LUTCatalogue.h"
#include "Shared/X01Doc.h"

#include <benchmark/benchmark.h>

#include <glm/vec3.hpp>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kLooks = 2000;

struct Placement {
    const char *folder;
    const char *category;
};

// Every kind of table, palettes included, and looks that fit none.
constexpr std::array<Placement, 9> kPlacements{{
    {"IDT", ""},
    {"ODT", ""},
    {"shadeforge_contrast", ""},
    {"shadeforge_negative_gamut", "Negative"},
    {"shadeforge_negative_gamut", "Major"},
    {"shadeforge_negative_gamut", "Lumarin"},
    {"shadeforge_print_gamut", ""},
    {"shadeforge_postprocess", ""},
    {"Elsewhere", ""},
}};

vexa::X01CompressedLUT smallLattice()
{
    constexpr int size = 9;
    vexa::X01CompressedLUT lut;
    for (int b = 0; b < size; ++b)
        for (int g = 0; g < size; ++g)
            for (int r = 0; r < size; ++r)
                lut.lutData.emplace_back(r / 8.0f, g / 8.0f * 0.9f, b / 8.0f * 0.8f + 0.1f);
    lut.dimensions = 3;
    lut.size = size;
    lut.algorithm = vexa::CompressionAlgorithm::LZ4;
    lut.processUncompressedData();
    return lut;
}

class GeneratedLibrary {
public:
    GeneratedLibrary()
    {
        std::string pattern = (fs::temp_directory_path() / "shadeforge-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        root_ = pattern;
        const vexa::X01CompressedLUT lut = smallLattice();
        for (int i = 0; i < kLooks; ++i) {
            const Placement &placement = kPlacements[i % kPlacements.size()];
            vexa::X01Doc doc;
            doc.name = "Bench Look " + std::to_string(i);
            if (*placement.category)
                doc.categories = {placement.category};
            doc.lut.value = lut;
            fs::create_directories(root_ / placement.folder);
            doc.exportToFile(root_ / placement.folder / (doc.name + ".x01"));
        }
    }
    ~GeneratedLibrary() { fs::remove_all(root_); }

    std::string root() const { return root_.string(); }

private:
    fs::path root_;
};

void matchLibrary(benchmark::State &state)
{
    const GeneratedLibrary library;
    for (auto _ : state) {
        g_matched = false;
        g_lutMatches.clear();
        g_notFoundX01s.clear();
        g_lutCategories.clear();
        detail::matchLUTsIn(library.root());
    }
    state.counters["per_look"] =
        benchmark::Counter(kLooks, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(matchLibrary)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
