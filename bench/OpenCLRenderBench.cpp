// The OpenCL path on PoCL against the CPU path, both through the real bundle
// in our test host at 1920×1080: the default look and every stage the bundle
// runs without a look library. The OpenCL frames stay in device buffers
// across renders, as a GPU host keeps them; each render waits for its queue.
// Reports megapixels per second.
//
// The bundle writes its log under /usr/local/TintoraAi: run it through
// tests/isolated-tree, e.g.
//   tests/isolated-tree build/bench/opencl_render_bench
#include "ofx/OfxImage.h"
#include "tests/host/HostImage.h"
#include "tests/host/HostedPlugin.h"
#include "tests/host/OpenCLRender.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// One instance of the bundle's effect with a source and an output frame.
struct Session
{
    testhost::TestHost host;
    testhost::LoadedBundle bundle{bundlePath()};
    testhost::HostedPlugin plugin{host, bundle};
    testhost::HostImage source{testhost::HostImage::Layout{{0, 0, kWidth, kHeight}}};
    testhost::HostImage output{testhost::HostImage::Layout{{0, 0, kWidth, kHeight}}};
    testhost::HostEffect* instance = nullptr;

    static std::string bundlePath()
    {
        const char* path = std::getenv("SHADEFORGE_BUNDLE");
        return path ? path : SHADEFORGE_BUNDLE_DIR;
    }

    explicit Session(bool everyStage)
    {
        if (plugin.load() != kOfxStatOK || plugin.describe() != kOfxStatOK ||
            plugin.describeInContext(kOfxImageEffectContextFilter) != kOfxStatOK ||
            plugin.createInstance(kOfxImageEffectContextFilter) != kOfxStatOK)
            throw std::runtime_error("the bundle does not load");
        instance = &plugin.instance();
        if (everyStage)
            for (const auto& [name, value] : everyStageEdits())
                plugin.userEdit(*instance, name, value);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                float* p = source.pixel(x, y);
                p[0] = static_cast<float>(x) / kWidth;
                p[1] = static_cast<float>(y) / kHeight;
                p[2] = static_cast<float>((x + y) % 256) / 255.0f;
                p[3] = 1.0f;
            }
        instance->findClip("Source")->image = &source;
        instance->findClip("Output")->image = &output;
    }

    static std::vector<std::pair<std::string, testhost::PropertyStore::Value>> everyStageEdits()
    {
        return {{"liftR", 0.05},          {"gammaG", 1.2},      {"gainB", 1.1},          {"PrinterLightR", 0.02},
                {"C", 0.9},               {"PushPullLight", 1.1}, {"temperature", 400.0}, {"saturation", 0.3},
                {"crunchAmount", 0.4},    {"globalBlend", 0.8}, {"gamutRAdjust", 1},     {"gamutGAdjust", 1},
                {"gamutBAdjust", 1},      {"testRampToggle", 1}, {"testVDLUTToggle", 1}, {"testVDOverlayToggle", 1}};
    }

    testhost::RenderRequest frame() const { return {0, {0, 0, kWidth, kHeight}}; }
};

void reportRate(benchmark::State& state)
{
    state.counters["MPix/s"] = benchmark::Counter(static_cast<double>(kWidth) * kHeight / 1e6,
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Cpu(benchmark::State& state)
{
    Session session(state.range(0) != 0);
    for (auto _ : state)
        if (session.plugin.render(*session.instance, session.frame()) != kOfxStatOK)
            state.SkipWithError("CPU render failed");
    reportRate(state);
}

void BM_OpenCL(benchmark::State& state)
{
    Session session(state.range(0) != 0);
    testhost::OpenCLDevice device;
    testhost::OpenCLClipImages images(*session.instance, device);
    // The first render builds the kernel for the queue.
    if (images.render(session.plugin, *session.instance, session.frame(), device.queue()) != kOfxStatOK) {
        state.SkipWithError("OpenCL render failed");
        return;
    }
    for (auto _ : state)
        if (images.render(session.plugin, *session.instance, session.frame(), device.queue()) != kOfxStatOK)
            state.SkipWithError("OpenCL render failed");
    reportRate(state);
}

// 0: the default look, 1: every stage.
BENCHMARK(BM_Cpu)->ArgName("everyStage")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCL)->ArgName("everyStage")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (const char* isolated = std::getenv("SHADEFORGE_ISOLATED"); !isolated || std::string(isolated) != "1") {
        std::fputs("opencl_render_bench: run it through tests/isolated-tree, which gives the bundle a private "
                   "/usr/local for its log\n",
                   stderr);
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
