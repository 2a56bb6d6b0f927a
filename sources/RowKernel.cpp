#include "sources/RowKernel.h"

#include "shared/LutLimits.h"
#include "sources/BatchedRowGraders.h"

#include <cstdint>
#include <initializer_list>
#include <limits>

namespace {

// Every float of a table of that many colours has a 32-bit offset.
constexpr bool fitsLatticeOffsets(std::uint64_t colours)
{
    return 3 * colours <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
}

static_assert(fitsLatticeOffsets(kMaxLut1DSize), "every 1D table the kernels take has 32-bit offsets");

// The largest lattice edge whose cube cannot wrap in 64 bits; anything
// larger is far past what fitsLatticeOffsets accepts anyway.
constexpr std::uint64_t kLargestCubableEdge = 2'000'000;

bool fitsBatchedKernel(const RenderParams& params)
{
    for (const std::uint64_t n : {params.gamutLutRDim, params.gamutLutGDim, params.gamutLutBDim, params.idtLutDim,
                                  params.negativeLutDim, params.printLutDim, params.postProcessLutDim,
                                  params.zonesLutDim, params.outputLutDim})
        if (n > kLargestCubableEdge || !fitsLatticeOffsets(n * n * n))
            return false;
    return true;
}

} // namespace

const char* rowKernelName(RowKernel kernel)
{
    switch (kernel) {
    case RowKernel::Sse41:
        return "SSE4.1";
    case RowKernel::Avx2:
        return "AVX2+FMA";
    case RowKernel::Avx512:
        return "AVX-512";
    default:
        return "scalar";
    }
}

bool cpuRuns(RowKernel kernel)
{
    // libgcc's answer includes whether the system saves the AVX and AVX-512
    // registers, which the CPU's feature bits alone do not tell.
    __builtin_cpu_init();
    switch (kernel) {
    case RowKernel::Sse41:
        return __builtin_cpu_supports("sse4.1");
    case RowKernel::Avx2:
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case RowKernel::Avx512:
        return cpuRuns(RowKernel::Avx2) && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512cd") &&
               __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw");
    default:
        return true;
    }
}

RowKernel fastestRowKernel()
{
    // The processor does not change under a running process.
    static const RowKernel fastest = [] {
        for (const RowKernel kernel : {RowKernel::Avx512, RowKernel::Avx2, RowKernel::Sse41})
            if (cpuRuns(kernel))
                return kernel;
        return RowKernel::Scalar;
    }();
    return fastest;
}

RowGrader rowGrader(RowKernel kernel, const RenderParams& params)
{
    if (!kernelsTakeTables(params))
        return nullptr;
    if (!fitsBatchedKernel(params))
        return gradeRow;
    switch (kernel) {
    case RowKernel::Sse41:
        return gradeRowSse41;
    case RowKernel::Avx2:
        return gradeRowAvx2;
    case RowKernel::Avx512:
        return gradeRowAvx512;
    default:
        return gradeRow;
    }
}
