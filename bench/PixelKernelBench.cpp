// Throughput of the CPU kernel over whole frames on every core, against a
// plain copy of the same frame as the memory-bandwidth yardstick. Each look
// reports megapixels per second and its ratio to the copy of its frame size
// (targets: default look at least 0.3, every stage at least 0.1).
#include "tests/pipeline/KernelFixtures.h"

#include "sources/PixelKernel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

namespace {

struct Frame
{
    int width;
    int height;
    std::vector<rgba> source;
    std::vector<rgba> output;
};

Frame makeFrame(int width, int height)
{
    Frame frame{width, height, {}, std::vector<rgba>(static_cast<std::size_t>(width) * height)};
    frame.source.reserve(frame.output.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            frame.source.push_back({static_cast<float>(x) / width, static_cast<float>(y) / height,
                                    static_cast<float>((x + y) % 256) / 255.0f, 1.0f});
    return frame;
}

// Runs rowWork(y) for every row, in one band of rows per core.
template <typename RowWork> void forEachRowOnAllCores(int height, const RowWork& rowWork)
{
    const int bands = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    std::vector<std::jthread> workers;
    for (int band = 0; band < bands; ++band)
        workers.emplace_back([&, band] {
            for (int y = height * band / bands; y < height * (band + 1) / bands; ++y)
                rowWork(y);
        });
}

void copyFrame(Frame& frame)
{
    forEachRowOnAllCores(frame.height, [&](int y) {
        const auto row = frame.source.begin() + static_cast<std::ptrdiff_t>(y) * frame.width;
        std::copy(row, row + frame.width, frame.output.begin() + (row - frame.source.begin()));
    });
}

// With the frame constants derived once, as a frame processor does.
void gradeFrame(Frame& frame, const RenderParams& params)
{
    const KernelConstants constants = kernelConstants(params);
    forEachRowOnAllCores(frame.height, [&](int y) {
        const std::size_t rowStart = static_cast<std::size_t>(y) * frame.width;
        for (int x = 0; x < frame.width; ++x)
            frame.output[rowStart + x] =
                gradePixel(frame.source[rowStart + x], params, constants, x, y, frame.width, false);
    });
}

// Through processPixel, which derives the frame constants for every pixel.
void processFrame(Frame& frame, const RenderParams& params)
{
    constexpr Rational one = {1, 1};
    forEachRowOnAllCores(frame.height, [&](int y) {
        const std::size_t rowStart = static_cast<std::size_t>(y) * frame.width;
        for (int x = 0; x < frame.width; ++x)
            frame.output[rowStart + x] =
                processPixel(frame.source[rowStart + x], params, x, y, frame.width, frame.height, one, one, false);
    });
}

// Megapixels per second of the copy, by frame width, for the looks' ratios.
std::map<int, double>& copyRates()
{
    static std::map<int, double> rates;
    return rates;
}

template <typename Work> double measureMegapixelsPerSecond(benchmark::State& state, Frame& frame, const Work& work)
{
    std::chrono::duration<double> elapsed{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work(frame);
        elapsed += std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize(frame.output.data());
        benchmark::ClobberMemory();
    }
    const double megapixels = static_cast<double>(frame.width) * frame.height * state.iterations() / 1e6;
    const double rate = megapixels / elapsed.count();
    state.counters["MPix/s"] = rate;
    return rate;
}

void BM_CopyFrame(benchmark::State& state)
{
    Frame frame = makeFrame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    copyRates()[frame.width] = measureMegapixelsPerSecond(state, frame, copyFrame);
}

void gradeLook(benchmark::State& state, const RenderParams& params, void (*grade)(Frame&, const RenderParams&) = gradeFrame)
{
    Frame frame = makeFrame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const double rate = measureMegapixelsPerSecond(state, frame, [&](Frame& f) { grade(f, params); });
    const auto copy = copyRates().find(frame.width);
    if (copy != copyRates().end())
        state.counters["vs copy"] = rate / copy->second;
}

const std::vector<float>& skewedLattice()
{
    static const std::vector<float> lattice = latticeOf(kSkewedMap, 33);
    return lattice;
}

// The effect's defaults: no grading stage enabled, the default output LUT.
RenderParams defaultLook()
{
    RenderParams params = allOffParams();
    params.outputLut = skewedLattice().data();
    params.outputLutDim = 33;
    return params;
}

void BM_DefaultLook(benchmark::State& state)
{
    gradeLook(state, defaultLook());
}

void BM_DefaultLookThroughProcessPixel(benchmark::State& state)
{
    gradeLook(state, defaultLook(), processFrame);
}

// Every stage on; the input and output transforms take the LogC3 paths,
// which cost more than a LUT.
void BM_AllStagesLook(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const std::vector<std::uint8_t> testImage = solidImage(width, height, 40, 90, 160, 255);
    const std::vector<std::uint8_t> guideImage = solidImage(width, height, 255, 0, 0, 0);
    std::vector<float> contrast;
    for (int i = 0; i < 1024; ++i) {
        const float v = i / 1023.0f;
        contrast.insert(contrast.end(), {v * v, v, 1.0f - v});
    }
    const float* lattice = skewedLattice().data();

    RenderParams params = allOffParams();
    for (int i = 0; i < 3; ++i) {
        params.liftRGB[i] = 0.02f;
        params.gammaRGB[i] = 1.1f;
        params.gamutAmount[i] = 0.5f;
        params.gainRGB[i] = 1.05f;
        params.temperatureRGB[i] = 0.98f + 0.02f * i;
        params.printerLightsRGB[i] = 0.01f;
        params.subtractiveRGB[i] = 0.95f;
    }
    params.saturation = 0.2f;
    params.pushPull = 0.9f;
    params.crunchAmount = 0.3f;
    params.globalBlend = 0.8f;
    params.gamutLutR = params.gamutLutG = params.gamutLutB = lattice;
    params.gamutLutRDim = params.gamutLutGDim = params.gamutLutBDim = 33;
    params.negativeLut = params.printLut = params.postProcessLut = params.zonesLut = lattice;
    params.negativeLutDim = params.printLutDim = params.postProcessLutDim = params.zonesLutDim = 33;
    params.negativeIntensity = params.printIntensity = params.postProcessIntensity = 0.7f;
    params.contrastLut = contrast.data();
    params.contrastLutDim = 1024;
    params.contrastIntensity = 0.7f;
    params.testImage = testImage.data();
    params.testImageSize = static_cast<std::uint32_t>(testImage.size());
    params.guideImage = guideImage.data();
    params.guideImageSize = static_cast<std::uint32_t>(guideImage.size());
    params.inputMode = 1;
    params.outputMode = 1;
    gradeLook(state, params);
}

void frameSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Args({1920, 1080})->Args({3840, 2160})->UseRealTime()->Unit(benchmark::kMillisecond);
}

// The copies run first so that every look finds its yardstick.
BENCHMARK(BM_CopyFrame)->Apply(frameSizes);
BENCHMARK(BM_DefaultLook)->Apply(frameSizes);
BENCHMARK(BM_DefaultLookThroughProcessPixel)->Apply(frameSizes);
BENCHMARK(BM_AllStagesLook)->Apply(frameSizes);

} // namespace

BENCHMARK_MAIN();
