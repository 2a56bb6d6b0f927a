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
    // The neutral saturation leaves every colour as it is, so the stage is
    // skipped: its input lies in 0..1, where the identity matrix returns each
    // channel unchanged.
    bool saturationIsIdentity;
    // The scale of the ACES gamut compression's curve for the red, green and
    // blue distances.
    float gamutCompressionScale[3];
};

KernelConstants kernelConstants(const RenderParams& params);

// Whether the kernels can sample every table of the block: its 1D table holds
// at most kMaxLut1DSize entries. gradeRow, gradePixel and processPixel take
// only such blocks; the loaders make no others.
bool kernelsTakeTables(const RenderParams& params);

// Grades one pixel through the full stage chain. x and y are the pixel's
// column and row in the frame, width the row length of the block's test and
// guide images; a pixel outside those images skips both. noOverlay skips
// them too. Alpha passes through. Pure and thread-safe.
rgba gradePixel(rgba pixel, const RenderParams& params, const KernelConstants& constants, int x, int y, int width,
                bool noOverlay);

// gradePixel over count consecutive RGBA float pixels of one row, the first
// at column x; output may be source itself. The loop over a row lives here,
// next to the stages, so that they are compiled into it rather than called
// once per pixel.
void gradeRow(const float* source, float* output, int count, const RenderParams& params,
              const KernelConstants& constants, int x, int y, int width, bool noOverlay);

// gradePixel with the frame constants derived for this one call. height and
// the two ratios do not influence the result.
rgba processPixel(const rgba& pixel, const RenderParams& params, const int& x, const int& y, const int& width,
                  const int& height, const Rational&, const Rational&, bool noOverlay);
