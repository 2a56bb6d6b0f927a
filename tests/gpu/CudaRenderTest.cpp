#include "LogFile.h"
#include "ScriptedCudaRuntime.h"

#include "ofx/Exceptions.h"
#include "sources/CudaBackend.h"
#include "sources/gpu/CudaKernelImage.h"
#include "tests/pipeline/CaseNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 8;

// RunCudaKernel on the scripted runtime: a block with three 2³ tables.
class CudaRenderTest : public testing::Test {
protected:
    void SetUp() override
    {
        scriptedCuda() = {};
        for (const float **table : {&params.idtLut, &params.negativeLut, &params.printLut})
            *table = lattice.data();
        params.idtLutDim = params.negativeLutDim = params.printLutDim = 2;
    }

    bool render() { return RunCudaKernel(kWidth, kHeight, params, pixels.data(), kWidth, pixels.data(), kWidth, 0, 0); }

    // Every device copy freed, once.
    static void expectEveryCopyFreed()
    {
        std::vector<void *> allocated = scriptedCuda().allocated;
        std::vector<void *> freed = scriptedCuda().freed;
        std::sort(allocated.begin(), allocated.end());
        std::sort(freed.begin(), freed.end());
        EXPECT_EQ(freed, allocated);
    }

    std::vector<float> lattice = std::vector<float>(3 * 8, 0.5f);
    std::vector<float> pixels = std::vector<float>(4 * kWidth * kHeight, 0.25f);
    RenderParams params{};
};

struct ImageAnswer {
    const char *name;
    int code;
    // What the one log line says, beside "CUDA render unsupported".
    const char *reason;
    // Which part is to blame: the GPU (its compute capability) or the driver.
    bool blamesTheGpu;
};

void PrintTo(const ImageAnswer &answer, std::ostream *out)
{
    *out << answer.name;
}

const ImageAnswer kUnsupportedAnswers[] = {
    {"no kernel image for the device", cudaCode::noKernelImageForDevice, "compute capability 7.5", true},
    {"unsupported PTX version", cudaCode::unsupportedPtxVersion,
     "CUDA driver is too old for that PTX version: a newer driver", false},
    {"JIT compiler not found", cudaCode::jitCompilerNotFound, "the CUDA driver cannot compile it", false},
    {"JIT compilation disabled", cudaCode::jitCompilationDisabled, "the CUDA driver cannot compile it", false},
    {"invalid PTX", cudaCode::invalidPtx, "the CUDA driver cannot compile it", false},
};

class CudaUnsupportedTest : public CudaRenderTest, public testing::WithParamInterface<ImageAnswer> {};

// A GPU the bundle has no code for, or a driver that cannot make code of
// its PTX: the render is refused before anything reaches the device, so
// that the host can render on the CPU, with one line that names the part
// to blame.
TEST_P(CudaUnsupportedTest, IsRefusedWithOneLogLine)
{
    scriptedCuda().imageStatus = GetParam().code;
    OfxStatus status = kOfxStatOK;
    try {
        render();
    } catch (const OFX::Exception::Suite &refused) {
        status = refused.status();
    }
    EXPECT_EQ(status, kOfxStatErrUnsupported);
    EXPECT_EQ(scriptedCuda().copies, 0);
    EXPECT_EQ(scriptedCuda().launches, 0);
    EXPECT_EQ(logLinesWith({"CUDA render unsupported", GetParam().reason}), 1u);
    EXPECT_EQ(logLinesWith({"compute capability"}), GetParam().blamesTheGpu ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Answers, CudaUnsupportedTest, testing::ValuesIn(kUnsupportedAnswers),
                         caseName<ImageAnswer>);

// Any other answer (here: no driver) leaves the render to run and report
// what fails on its way.
TEST_F(CudaRenderTest, OtherImageAnswersLeaveTheRenderToRun)
{
    scriptedCuda().imageStatus = kInsufficientDriver;
    EXPECT_TRUE(render());
    EXPECT_EQ(scriptedCuda().copies, 3);
    EXPECT_EQ(scriptedCuda().launches, 1);
    expectEveryCopyFreed();
}

// The runtime keeps a failed call's error as the thread's last error: a
// copy that failed in one frame is not the launch error of the next.
TEST_F(CudaRenderTest, AFrameAfterAFailedCopyReportsItsOwnLaunch)
{
    scriptedCuda().failingCopy = 0;
    EXPECT_FALSE(render());
    EXPECT_TRUE(render());
    EXPECT_EQ(scriptedCuda().launches, 1);
    expectEveryCopyFreed();
    EXPECT_EQ(logLinesWith({"Unable to copy a table or image to the device"}), 1u);
    EXPECT_EQ(logLinesWith({"Unable to launch the kernel"}), 0u);
}

// A launch that fails is reported, and the tables still freed.
TEST_F(CudaRenderTest, FailedLaunchFailsTheRender)
{
    scriptedCuda().launchFailure = 98;
    EXPECT_FALSE(render());
    EXPECT_EQ(scriptedCuda().launches, 1);
    expectEveryCopyFreed();
    EXPECT_EQ(logLinesWith({"Unable to launch the kernel"}), 1u);
}

struct UploadFailure {
    const char *name;
    bool allocateThenFail;
};

void PrintTo(const UploadFailure &failure, std::ostream *out)
{
    *out << failure.name;
}

class CudaUploadFailureTest : public CudaRenderTest, public testing::WithParamInterface<UploadFailure> {};

// The second of three copies fails: no third copy, no launch, false, and
// every allocation (that of the failed copy too) freed.
TEST_P(CudaUploadFailureTest, EndsTheUploadsWithoutALaunchAndFreesWhatWasAllocated)
{
    scriptedCuda().failingCopy = 1;
    scriptedCuda().allocateThenFail = GetParam().allocateThenFail;
    EXPECT_FALSE(render());
    EXPECT_EQ(scriptedCuda().copies, 2);
    EXPECT_EQ(scriptedCuda().launches, 0);
    EXPECT_EQ(scriptedCuda().allocated.size(), GetParam().allocateThenFail ? 2u : 1u);
    expectEveryCopyFreed();
    EXPECT_EQ(logLinesWith({"Unable to copy a table or image to the device"}), 1u);
}

INSTANTIATE_TEST_SUITE_P(Failures, CudaUploadFailureTest,
                         testing::Values(UploadFailure{"allocation fails", false},
                                         UploadFailure{"copy fails after the allocation", true}),
                         caseName<UploadFailure>);

} // namespace
