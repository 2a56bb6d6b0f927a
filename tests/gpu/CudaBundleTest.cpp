#include "FatBinary.h"
#include "GpuBundleFixture.h"

#include "tests/pipeline/CaseNames.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace {

using CudaBundleTest = GpuBundleTest;

// No CUDA driver here: the bundle, whose CUDA runtime is linked statically,
// loads with every symbol bound and renders on the CPU, and a CUDA render
// fails with a status and a log line instead of passing an untouched frame.
TEST_F(CudaBundleTest, WithoutADriverTheCpuRendersAndACudaRenderFails)
{
    inChild([&] {
        open(builtBundle());
        attach({{0, 0, 40, 8}});
        testhost::RenderRequest request{0, {0, 0, 40, 8}};
        request.cuda = true;
        const bool cudaFailed =
            holds(plugin->render(*instance, request) == kOfxStatFailed, "CUDA render failed") &&
            holds(output->pixel(3, 3)[0] == kUntouched, "output untouched after the CUDA render");
        request.cuda = false;
        return cudaFailed && holds(plugin->render(*instance, request) == kOfxStatOK, "CPU render") &&
               holds(output->pixel(3, 3)[0] != kUntouched, "output written by the CPU");
    });
    EXPECT_GE(logLinesWith({"CUDA Error: "}), 1u);
    EXPECT_EQ(logLinesWith({"CUDA render failed; the frame was not rendered"}), 1u);
}

// Without a driver the first copy to the device fails. That ends the
// render: no further copy, no launch, and the failure reported.
struct CudaUploadCase {
    const char *name;
    std::vector<std::pair<std::string, int>> edits;
    std::size_t copyFailures;
    std::size_t launches;
};

const CudaUploadCase kCudaUploadCases[] = {
    {"three gamut tables", {{"gamutRAdjust", 1}, {"gamutGAdjust", 1}, {"gamutBAdjust", 1}}, 1, 0},
    {"no table", {{"idtProfile", 0}, {"outputProfileOptions", 0}}, 0, 1},
};

void PrintTo(const CudaUploadCase &c, std::ostream *out)
{
    *out << c.name;
}

class CudaUploadTest : public CudaBundleTest, public testing::WithParamInterface<CudaUploadCase> {};

TEST_P(CudaUploadTest, FirstFailedCopyEndsTheRender)
{
    inChild([&] {
        open(builtBundle());
        bool edited = true;
        for (const auto &[name, value] : GetParam().edits)
            edited = edited && plugin->userEdit(*instance, name, value) == kOfxStatOK;
        attach({{0, 0, 40, 8}});
        testhost::RenderRequest request{0, {0, 0, 40, 8}};
        request.cuda = true;
        return holds(edited, "edits") && holds(plugin->render(*instance, request) == kOfxStatFailed, "render failed") &&
               holds(output->pixel(3, 3)[0] == kUntouched, "output untouched");
    });
    EXPECT_EQ(logLinesWith({"Unable to copy a table or image to the device"}), GetParam().copyFailures);
    EXPECT_EQ(logLinesWith({"Unable to launch the kernel"}), GetParam().launches);
}

INSTANTIATE_TEST_SUITE_P(Blocks, CudaUploadTest, testing::ValuesIn(kCudaUploadCases), caseName<CudaUploadCase>);

TEST_F(CudaBundleTest, DescribeOffersCudaAndOpenCL)
{
    open(builtBundle());
    const testhost::PropertyStore &props = plugin->descriptor().props;
    EXPECT_EQ(props.strings("OfxImageEffectPropCudaRenderSupported"), std::vector<std::string>{"true"});
    EXPECT_EQ(props.strings("OfxImageEffectPropOpenCLRenderSupported"), std::vector<std::string>{"true"});
}

// Machine code for compute capabilities 7.5 and 8.0, and PTX for 8.0 that a
// driver compiles for newer GPUs.
TEST(CudaObjectCodeTest, BundleCarriesSm75Sm80AndPtx80)
{
    const std::vector<FatBinaryEntry> entries = fatBinaryEntries(testhost::LoadedBundle::binaryPath(builtBundle()));
    const auto has = [&](bool ptx, int arch) {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const FatBinaryEntry &e) { return e.ptx == ptx && e.arch == arch; });
    };
    EXPECT_TRUE(has(false, 75)) << "sm_75";
    EXPECT_TRUE(has(false, 80)) << "sm_80";
    EXPECT_TRUE(has(true, 80)) << "compute_80";
    EXPECT_EQ(entries.size(), 3u);
}

// The parts of every instruction's opcode in a PTX text ("fma.rn.f32" gives
// fma, rn, f32), guard predicates left out.
std::vector<std::vector<std::string>> opcodes(const std::string &ptx)
{
    std::vector<std::vector<std::string>> found;
    std::istringstream lines(ptx);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (!word.empty() && word[0] == '@')
            words >> word;
        if (word.empty() || !std::isalpha(static_cast<unsigned char>(word[0])))
            continue;
        std::vector<std::string> parts;
        std::istringstream dotted(word.substr(0, word.find_first_of(" \t;")));
        for (std::string part; std::getline(dotted, part, '.');)
            parts.push_back(part);
        found.push_back(parts);
    }
    return found;
}

// The CPU kernels and the OpenCL build never fuse a multiply and an add, and
// neither may the CUDA kernel. In PTX an add, subtract or multiply without a
// rounding mode is one the assembler may still fuse, and nvcc's own fusing
// leaves such instructions beside the fma it made; with contraction off every
// one is pinned to .rn. The single-precision fma.rn left in the kernel are
// the CUDA math library's powf and log10f, which fuse on purpose either way;
// in double precision only contraction makes an fma, so none may be there.
TEST(CudaObjectCodeTest, KernelArithmeticIsNotContracted)
{
    const std::vector<FatBinaryEntry> entries = fatBinaryEntries(testhost::LoadedBundle::binaryPath(builtBundle()));
    const auto ptx = std::find_if(entries.begin(), entries.end(), [](const FatBinaryEntry &e) { return e.ptx; });
    ASSERT_NE(ptx, entries.end()) << "the bundle carries no PTX";
    ASSERT_NE(ptx->ptxText.find(".entry applyEffectKernelTn"), std::string::npos) << "the PTX holds no kernel";
    const auto has = [](const std::vector<std::string> &parts, const char *part) {
        return std::find(parts.begin(), parts.end(), part) != parts.end();
    };
    int arithmetic = 0;
    std::vector<std::string> fusable;
    for (const std::vector<std::string> &parts : opcodes(ptx->ptxText)) {
        const std::string &op = parts.front();
        if (!has(parts, "f32") && !has(parts, "f64"))
            continue;
        const bool rounded = has(parts, "rn") || has(parts, "rz") || has(parts, "rm") || has(parts, "rp");
        const bool unpinned = (op == "add" || op == "sub" || op == "mul") && !rounded;
        arithmetic += op == "add" || op == "sub" || op == "mul";
        if (unpinned || op == "mad" || (op == "fma" && has(parts, "f64")))
            fusable.push_back(testing::PrintToString(parts));
    }
    EXPECT_EQ(fusable.size(), 0u) << "first: " << (fusable.empty() ? "" : fusable.front());
    EXPECT_GT(arithmetic, 100) << "the PTX was not read as instructions";
}

} // namespace
