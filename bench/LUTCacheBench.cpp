// The cost of a look-document LUT in a render: the first render that uses a
// 65³ LUT reads its document, decompresses and unpacks the table; every later
// render finds it in the LUT cache. Both prepare the render block and grade a
// 640 × 360 frame through the LUT on one thread, so the difference is the
// load. Each first-render iteration uses a copy of the document under a new
// path, which the cache has not seen.
#include "Shared/X01Doc.h"
#include "shared/FileArchive.h"
#include "shared/Logger.h"
#include "sources/ParameterPreparation.h"
#include "sources/PixelKernel.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <glm/vec3.hpp>
#include <spdlog/sinks/null_sink.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kLutSize = 65;
constexpr int kWidth = 640;
constexpr int kHeight = 360;

namespace fs = std::filesystem;

// A folder of its own with one 65³ look document, a warm curve per channel.
struct Look {
    fs::path folder = fs::temp_directory_path() / ("shadeforge-lut-bench-" + std::to_string(::getpid()));
    fs::path document = folder / "look.x01";

    Look()
    {
        // The bench's log goes nowhere rather than into the machine's tree.
        glLog::s_logger = std::make_shared<spdlog::logger>("bench", std::make_shared<spdlog::sinks::null_sink_mt>());
        fs::create_directories(folder);
        vexa::X01Doc doc;
        vexa::X01CompressedLUT lut;
        for (int b = 0; b < kLutSize; ++b)
            for (int g = 0; g < kLutSize; ++g)
                for (int r = 0; r < kLutSize; ++r) {
                    const auto at = [](int i) { return static_cast<float>(i) / (kLutSize - 1); };
                    lut.lutData.emplace_back(std::pow(at(r), 0.9f), at(g), std::pow(at(b), 1.1f));
                }
        lut.dimensions = 3;
        lut.size = kLutSize;
        lut.algorithm = vexa::CompressionAlgorithm::LZMA;
        lut.processUncompressedData();
        doc.lut.value = std::move(lut);
        doc.lut.loaded = true;
        doc.exportToFile(document);
    }
    ~Look() { fs::remove_all(folder); }
};

Look &look()
{
    static Look instance;
    return instance;
}

void renderWith(const std::string &path, const std::vector<float> &source, std::vector<float> &output)
{
    PluginParams params;
    params.printEnabled = true;
    params.printIntensity = 1.0f;
    params.printPath = path;
    params.globalBlend = 1.0f;
    RenderParams block{};
    preprocessParams(params, kWidth, kHeight, block);
    const KernelConstants constants = kernelConstants(block);
    for (int y = 0; y < kHeight; ++y) {
        const std::size_t row = std::size_t(4) * kWidth * y;
        gradeRow(source.data() + row, output.data() + row, kWidth, block, constants, 0, y, kWidth, false);
    }
}

std::vector<float> gradientFrame()
{
    std::vector<float> frame;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            frame.insert(frame.end(), {float(x) / kWidth, float(y) / kHeight, 0.5f, 1.0f});
    return frame;
}

void BM_FirstRenderLoadsTheLUT(benchmark::State &state)
{
    const std::vector<float> source = gradientFrame();
    std::vector<float> output(source.size());
    // Benchmark runs this function several times; copies must stay new.
    static int copies = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path copy = look().folder / ("look-" + std::to_string(copies++) + ".x01");
        fs::copy_file(look().document, copy);
        state.ResumeTiming();
        renderWith(copy.string(), source, output);
        benchmark::DoNotOptimize(output.data());
    }
}
BENCHMARK(BM_FirstRenderLoadsTheLUT)->Unit(benchmark::kMillisecond);

void BM_LaterRenderFindsItCached(benchmark::State &state)
{
    const std::vector<float> source = gradientFrame();
    std::vector<float> output(source.size());
    renderWith(look().document.string(), source, output);
    for (auto _ : state) {
        renderWith(look().document.string(), source, output);
        benchmark::DoNotOptimize(output.data());
    }
}
BENCHMARK(BM_LaterRenderFindsItCached)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The cache opens the bundle archive on every call; the built bundle's serves.
    const char *bundle = std::getenv("SHADEFORGE_BUNDLE");
    const std::string archive = std::string(bundle ? bundle : "build/Shadeforge.ofx.bundle") +
                                "/Contents/Resources/data.bin";
    if (!FileArchive::getInstance()->openArchive(archive)) {
        std::fprintf(stderr, "cannot open %s (set SHADEFORGE_BUNDLE to the built bundle)\n", archive.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
