#include "sources/LatticeBake.h"

#include "sources/ParameterPreparation.h"
#include "sources/PixelKernel.h"
#include "sources/RenderParams.h"

#include "Util/Assert.h"

#include <cstddef>

std::vector<float> bakeLook(const PluginParams& params, int size)
{
    VEXA_ASSERT(size >= kMinLatticeSize && size <= kMaxLatticeSize);

    // A lattice has no frame: the images, were any chosen, would be 1 × 1.
    RenderParams block;
    preprocessParams(params, 1, 1, block);
    const KernelConstants constants = kernelConstants(block);

    // Index over (size − 1), both as floats, so that the corners are exactly 0 and 1.
    const auto last = static_cast<float>(size - 1);
    const auto coordinate = [last](int index) { return static_cast<float>(index) / last; };

    std::vector<float> graded;
    graded.reserve(3 * static_cast<std::size_t>(size) * size * size);
    for (int b = 0; b < size; ++b)
        for (int g = 0; g < size; ++g)
            for (int r = 0; r < size; ++r) {
                const rgba point = {coordinate(r), coordinate(g), coordinate(b), 1.0f};
                const rgba out = gradePixel(point, block, constants, 0, 0, 0, true);
                graded.insert(graded.end(), {out.r, out.g, out.b});
            }
    return graded;
}
