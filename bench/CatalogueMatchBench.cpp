// The catalogue match over generated look libraries. Target for each: the
// whole match well under one second, since it stalls the host's load action.
// - 2,000 documents, each carrying a LUT the match must not unpack, reported
//   as time per look;
// - a library that links make large: 20 levels of folders, each linking the
//   next twice (half a million paths to the deepest folder), and a chain of
//   folders 2,000 deep.

#include "shared/CatalogueMatch.h"
#include "shared/LUTCatalogue.h"
#include "Shared/X01Doc.h"

#include <benchmark/benchmark.h>

#include <ftw.h>

#include <glm/vec3.hpp>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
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

// A temporary folder, removed with what it holds.
class BenchFolder {
public:
    BenchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "sf-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        path_ = pattern;
    }
    // Not remove_all: it holds a descriptor per level, and the 2,000-deep
    // chain passes the usual limit of 1,024 open files.
    ~BenchFolder()
    {
        nftw(
            path_.c_str(), [](const char *path, const struct stat *, int, FTW *) { return ::remove(path); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }
    BenchFolder(const BenchFolder &) = delete;
    BenchFolder &operator=(const BenchFolder &) = delete;

    const fs::path &path() const { return path_; }

private:
    fs::path path_;
};

void writeLook(const fs::path &file, const std::string &name, const std::string &category = "",
               const std::optional<vexa::X01CompressedLUT> &lut = std::nullopt)
{
    vexa::X01Doc doc;
    doc.name = name;
    if (!category.empty())
        doc.categories = {category};
    doc.lut.value = lut;
    fs::create_directories(file.parent_path());
    doc.exportToFile(file);
}

class GeneratedLibrary {
public:
    GeneratedLibrary()
    {
        const vexa::X01CompressedLUT lut = smallLattice();
        for (int i = 0; i < kLooks; ++i) {
            const Placement &placement = kPlacements[i % kPlacements.size()];
            const std::string name = "Bench Look " + std::to_string(i);
            writeLook(root() / placement.folder / (name + ".x01"), name, placement.category, lut);
        }
    }

    fs::path root() const { return folder_.path(); }

private:
    BenchFolder folder_;
};

constexpr int kDoubledLevels = 20;
// One-letter folders keep the deepest path within the system's path limit.
constexpr int kChainDepth = 2000;

class LinkedLibrary {
public:
    LinkedLibrary()
    {
        const fs::path levels = folder_.path() / "levels";
        for (int level = 0; level < kDoubledLevels; ++level) {
            const fs::path at = levels / std::to_string(level);
            writeLook(at / ("Level " + std::to_string(level) + ".x01"), "Level " + std::to_string(level));
            if (level + 1 < kDoubledLevels) {
                fs::create_symlink(levels / std::to_string(level + 1), at / "a");
                fs::create_symlink(levels / std::to_string(level + 1), at / "b");
            }
        }
        fs::create_directories(root() / "IDT");
        fs::create_symlink(levels / "0", root() / "IDT/a");
        fs::create_symlink(levels / "0", root() / "IDT/b");

        // One level at a time: the whole path at once is too long for some
        // of the library's own calls.
        fs::path chain = root() / "ODT";
        fs::create_directory(chain);
        for (int depth = 0; depth < kChainDepth; ++depth)
            fs::create_directory(chain /= "c");
        writeLook(chain / "Bottom.x01", "Bottom");
    }

    fs::path root() const { return folder_.path() / "l"; }

private:
    BenchFolder folder_;
};

void matchAgain(const fs::path &root)
{
    resetLUTMatch();
    detail::matchLUTsIn(root.string());
}

void matchLibrary(benchmark::State &state)
{
    const GeneratedLibrary library;
    for (auto _ : state)
        matchAgain(library.root());
    state.counters["per_look"] =
        benchmark::Counter(kLooks, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(matchLibrary)->Unit(benchmark::kMillisecond);

void matchLinkedLibrary(benchmark::State &state)
{
    const LinkedLibrary library;
    for (auto _ : state)
        matchAgain(library.root());
    // Every level's look and the chain's bottom, each once.
    const auto found = g_lutCategories["g_idtProfileLUTs"].size() + g_lutCategories["g_outProfileLUTs"].size();
    if (found != kDoubledLevels + 1)
        state.SkipWithError(("found " + std::to_string(found) + " looks").c_str());
}
BENCHMARK(matchLinkedLibrary)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
