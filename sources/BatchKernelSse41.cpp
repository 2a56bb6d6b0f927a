// Built with this instruction set's compiler flags (CMakeLists.txt).
#include "sources/BatchGradeRow.h"
#include "sources/BatchedRowGraders.h"

void gradeRowSse41(const float* source, float* output, int count, const RenderParams& params,
                   const KernelConstants& constants, int x, int y, int width, bool noOverlay)
{
    gradeRowBatched<xsimd::sse4_1>(source, output, count, params, constants, x, y, width, noOverlay);
}
