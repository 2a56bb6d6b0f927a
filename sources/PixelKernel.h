#pragma once

#include "sources/ColourMatrix.h"
#include "sources/PixelTypes.h"
#include "sources/RenderParams.h"

// Values of a render block that every pixel of a frame shares. Deriving them
// once per frame instead of once per pixel gives bit-identical results.
struct KernelConstants
{
    float gammaExponent[3];
    float pushPullExponent;
    ColourMatrix saturationMatrix;
};

KernelConstants kernelConstants(const RenderParams& params);

// Grades one pixel through the full stage chain. x and y are the pixel's
// column and row in the frame, width the row length of the block's test and
// guide images; a pixel outside those images skips both. noOverlay skips
// them too. Alpha passes through. Pure and thread-safe.
rgba gradePixel(rgba pixel, const RenderParams& params, const KernelConstants& constants, int x, int y, int width,
                bool noOverlay);

// gradePixel with the frame constants derived for this one call. height and
// the two ratios do not influence the result.
rgba processPixel(const rgba& pixel, const RenderParams& params, const int& x, const int& y, const int& width,
                  const int& height, const Rational&, const Rational&, bool noOverlay);
