// Throughput of the CPU render through the real processor, on every core and
// on one, with the scalar kernel and with the batched kernel of the fastest
// instruction set this CPU runs, against a plain copy of the same frame
// through the same host threads and band split as the memory-bandwidth
// yardstick. Each look reports megapixels per second, the copy's, and its
// ratio to the copy (targets for the batched kernel: default look at least
// 0.3, the realistic look at least 0.1, and at least 4 times the scalar
// kernel's rate on every look with stages on).
#include "ofx/Image.h"
#include "ofx/ImageProcessor.h"
#include "ofx/Suites.h"
#include "sources/RowKernel.h"
#include "sources/TintoraProcessor.h"
#include "tests/host/HostEffect.h"
#include "tests/host/HostImage.h"
#include "tests/host/MultiThreadSuite.h"
#include "tests/host/TestHost.h"
#include "tests/pipeline/KernelFixtures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

using testhost::HostImage;

// The in-process host with our OpenFX layer wired to it.
struct Host
{
    testhost::TestHost host;
    testhost::HostEffect effect;

    Host()
    {
        OFX::Private::setHost(host.record());
        OFX::Private::fetchSuites();
    }
};

Host& host()
{
    static Host instance;
    return instance;
}

// Has the host report this machine's core count, or one core.
void useCores(bool oneThread)
{
    testhost::setCpuCount(oneThread ? 1 : std::max(1u, std::thread::hardware_concurrency()));
}

// A source and an output image of one frame size, the source holding a
// smooth gradient.
struct Frame
{
    int width;
    int height;
    RowKernel kernel;
    HostImage source;
    HostImage output;

    Frame(int w, int h, RowKernel rowKernel)
        : width(w), height(h), kernel(rowKernel), source(HostImage::Layout{{0, 0, w, h}}),
          output(HostImage::Layout{{0, 0, w, h}})
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                float* p = source.pixel(x, y);
                p[0] = static_cast<float>(x) / static_cast<float>(width);
                p[1] = static_cast<float>(y) / static_cast<float>(height);
                p[2] = static_cast<float>((x + y) % 256) / 255.0f;
                p[3] = 1.0f;
            }
    }

    OfxRectI window() const { return {0, 0, width, height}; }
};

// Copies the source rows into the output in the processor's bands.
class CopyProcessor : public OFX::ImageProcessor
{
public:
    CopyProcessor(OfxImageEffectHandle effect, OFX::Image& source) : ImageProcessor(effect), source_(source) {}

private:
    void multiThreadProcessImages(const OfxRectI& window) override
    {
        const std::size_t rowBytes = 4 * sizeof(float) * static_cast<std::size_t>(window.x2 - window.x1);
        for (int y = window.y1; y < window.y2; ++y)
            std::memcpy(dstImg_->getPixelAddress(window.x1, y), source_.getPixelAddress(window.x1, y), rowBytes);
    }

    OFX::Image& source_;
};

void copyFrame(Frame& frame)
{
    OFX::Image source(frame.source.handle());
    OFX::Image output(frame.output.handle());
    CopyProcessor processor(host().effect.handle(), source);
    processor.setDstImg(&output);
    processor.setRenderWindow(frame.window());
    processor.process();
}

void gradeFrame(Frame& frame, const RenderParams& params)
{
    OFX::Image source(frame.source.handle());
    OFX::Image output(frame.output.handle());
    TintoraBeta2::TintoraProcessor processor(host().effect.handle());
    processor.setRowKernel(frame.kernel);
    processor.setParams(params);
    processor.setSrcImg(&source);
    processor.setDstImg(&output);
    processor.setRenderWindow(frame.window());
    processor.process();
}

// Grades the frame with the look and, alternating with it, copies it, so
// that both rates come from the same moments of a machine whose load may
// change from second to second.
void measureAgainstCopy(benchmark::State& state, Frame& frame, const RenderParams& params)
{
    std::chrono::duration<double> grading{};
    std::chrono::duration<double> copying{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        gradeFrame(frame, params);
        const auto graded = std::chrono::steady_clock::now();
        copyFrame(frame);
        copying += std::chrono::steady_clock::now() - graded;
        grading += graded - start;
        benchmark::DoNotOptimize(frame.output.pixel(0, 0));
        benchmark::ClobberMemory();
    }
    const double megapixels =
        static_cast<double>(frame.width) * frame.height * static_cast<double>(state.iterations()) / 1e6;
    state.counters["MPix/s"] = megapixels / grading.count();
    state.counters["copy MPix/s"] = megapixels / copying.count();
    state.counters["vs copy"] = copying.count() / grading.count();
    state.SetLabel(rowKernelName(frame.kernel));
}

// A frame of the benchmark's size, with the host of its thread count in
// place for its images and the kernel it asks for.
std::unique_ptr<Frame> frameOf(const benchmark::State& state)
{
    host();
    useCores(state.range(2) == 1);
    const RowKernel kernel = state.range(3) != 0 ? fastestRowKernel() : RowKernel::Scalar;
    return std::make_unique<Frame>(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), kernel);
}

// Profile LUTs come at 65 points per edge, the stock LUTs at 33.
const std::vector<float>& profileLattice()
{
    static const std::vector<float> lattice = latticeOf(kSkewedMap, 65);
    return lattice;
}

const std::vector<float>& stockLattice()
{
    static const std::vector<float> lattice = latticeOf(kSkewedMap, 33);
    return lattice;
}

// The effect's parameters at their defaults: no grading stage changes the
// colour, and the default output profile's LUT converts it.
void BM_DefaultLook(benchmark::State& state)
{
    RenderParams params = allOffParams();
    params.outputLut = profileLattice().data();
    params.outputLutDim = 65;
    const auto frame = frameOf(state);
    measureAgainstCopy(state, *frame, params);
}

// A lightness and hue ramp like the effect's test images, so that the stages
// after it see every colour rather than one.
std::vector<std::uint8_t> rampImage(int width, int height)
{
    std::vector<std::uint8_t> image;
    image.reserve(4 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.insert(image.end(), {static_cast<std::uint8_t>(255 * x / width),
                                       static_cast<std::uint8_t>(255 * y / height),
                                       static_cast<std::uint8_t>((x + y) % 256), 255});
    return image;
}

// Every built-in stage on; the input and output transforms take the LogC3
// paths, which cost more than a LUT. The block borrows its tables and images
// from this object.
struct AllStagesLook
{
    std::vector<std::uint8_t> testImage;
    std::vector<std::uint8_t> guideImage;
    std::vector<float> contrast;
    RenderParams params = allOffParams();

    explicit AllStagesLook(const Frame& frame)
        : testImage(rampImage(frame.width, frame.height)),
          guideImage(solidImage(frame.width, frame.height, 255, 0, 0, 0))
    {
        for (int i = 0; i < 1024; ++i) {
            const float v = static_cast<float>(i) / 1023.0f;
            contrast.insert(contrast.end(), {v * v, v, 1.0f - v});
        }
        const float* lattice = stockLattice().data();
        for (int i = 0; i < 3; ++i) {
            params.liftRGB[i] = 0.02f;
            params.gammaRGB[i] = 1.1f;
            params.gamutAmount[i] = 0.5f;
            params.gainRGB[i] = 1.05f;
            params.temperatureRGB[i] = 0.98f + 0.02f * static_cast<float>(i);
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
        // Transparent: every pixel shows the graded colour.
        params.guideImage = guideImage.data();
        params.guideImageSize = static_cast<std::uint32_t>(guideImage.size());
        params.inputMode = 1;
        params.outputMode = 1;
    }
    AllStagesLook(const AllStagesLook&) = delete;
    AllStagesLook& operator=(const AllStagesLook&) = delete;
};

void BM_AllStagesLook(benchmark::State& state)
{
    const auto frame = frameOf(state);
    const AllStagesLook look(*frame);
    measureAgainstCopy(state, *frame, look.params);
}

// The test image replaces the colour the gamut limits and the input
// transform deliver, so under it those stages are skipped. Without it they
// run on every pixel: the most work a look asks for.
void BM_AllStagesButTestImageLook(benchmark::State& state)
{
    const auto frame = frameOf(state);
    AllStagesLook look(*frame);
    look.params.testImageSize = 0;
    measureAgainstCopy(state, *frame, look.params);
}

// A look that a colourist grades with: the camera's input profile and the
// display's output profile at 65 points, a negative and a print stock at 33,
// and the everyday controls. Four tables of their own, as four real LUTs
// compete for the caches.
void BM_RealisticLook(benchmark::State& state)
{
    const std::vector<float> input = latticeOf(kSkewedMap, 65);
    const std::vector<float> output = latticeOf(kSkewedMap, 65);
    const std::vector<float> negative = latticeOf(kSkewedMap, 33);
    const std::vector<float> print = latticeOf(kSkewedMap, 33);
    RenderParams params = allOffParams();
    params.idtLut = input.data();
    params.outputLut = output.data();
    params.idtLutDim = params.outputLutDim = 65;
    params.negativeLut = negative.data();
    params.printLut = print.data();
    params.negativeLutDim = params.printLutDim = 33;
    params.negativeIntensity = 1.0f;
    params.printIntensity = 0.8f;
    for (int i = 0; i < 3; ++i) {
        params.liftRGB[i] = 0.02f;
        params.gammaRGB[i] = 0.95f + 0.05f * static_cast<float>(i);
        params.gainRGB[i] = 1.1f;
        params.printerLightsRGB[i] = 0.01f * static_cast<float>(i - 1);
    }
    params.saturation = 0.15f;
    const auto frame = frameOf(state);
    measureAgainstCopy(state, *frame, params);
}

// Both frame sizes, on every core (threads 0) and on one, with the scalar
// kernel (batched 0) and the batched one side by side.
void frameSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"width", "height", "threads", "batched"});
    for (const std::int64_t threads : {0, 1})
        for (const auto& size : {std::pair<std::int64_t, std::int64_t>{1920, 1080}, {3840, 2160}})
            for (const std::int64_t batched : {0, 1})
                benchmark->Args({size.first, size.second, threads, batched});
    benchmark->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_DefaultLook)->Apply(frameSizes);
BENCHMARK(BM_RealisticLook)->Apply(frameSizes);
BENCHMARK(BM_AllStagesLook)->Apply(frameSizes);
BENCHMARK(BM_AllStagesButTestImageLook)->Apply(frameSizes);

} // namespace

BENCHMARK_MAIN();
