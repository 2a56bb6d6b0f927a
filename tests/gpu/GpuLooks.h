#pragma once

#include "sources/RenderParams.h"

#include <cstdint>
#include <string>
#include <vector>

// Looks for comparing the GPU kernel with the CPU kernel, each a block with
// tables and images of its own, and the frame they grade.

// A block together with the tables and images it points into.
struct OwnedLook
{
    std::string name;
    RenderParams params{};
    // How far a channel of the GPU kernel may lie from processPixel: 0 where
    // both do the same arithmetic, more where the GPU takes a power or a curve
    // in single precision or the saturation matrix in double.
    float tolerance = 0;
    std::vector<std::vector<float>> tables;
    std::vector<std::vector<std::uint8_t>> images;

    OwnedLook() = default;
    OwnedLook(const OwnedLook&) = delete;
    OwnedLook& operator=(const OwnedLook&) = delete;
    OwnedLook(OwnedLook&&) = default;
};

// Every look, for a frame of width × height (the size of its images).
std::vector<OwnedLook> gpuLooks(int width, int height);

// processPixel rounds each power once from double; the GPU kernel takes them
// in single precision, as GPUs do, which lands up to a unit in the last place
// away (1.2e-7 seen), carried through the later tables.
inline constexpr float kSinglePowerTolerance = 3e-7f;

// What a frame of values far beyond 1 allows beyond a look's tolerance: the
// single-precision LogC3 power errs by a share of its exponent, about 1e-5 of
// values near 1e36, where the looks' tolerances hold values up to 60.
inline constexpr float kLargeValueTolerance = 5e-5f;

// The look with every numeric stage (gamma and push/pull among them) and
// every table on, within kSinglePowerTolerance.
OwnedLook everyTableLook();

// Float RGBA pixels, rows of `stride` pixels of which the first `width` are
// the frame: values below 0, above 1, exactly 0 and 1, and alphas that vary.
// Padding pixels hold a marker value.
std::vector<float> oracleFrame(int width, int height, int stride);

// The value of padding pixels, which no launch may write.
inline constexpr float kPaddingMarker = -1234.5f;

// Values a frame can hold that no grade should meet, among them the float
// maximum, whose LogC3 encode decodes past the float range: red, green and
// blue run through every triple of them, alpha through them too.
// kSpecialValuesWidth pixels a row, kSpecialValuesHeight rows.
std::vector<float> specialValuesFrame();
inline constexpr int kSpecialValuesHeight = 18;
inline constexpr int kSpecialValuesWidth = kSpecialValuesHeight * kSpecialValuesHeight;
