/*
 * Builds a synthetic frame for renders without an input, every pixel opaque. It has three
 * horizontal bands: a grey ramp on top, seven colour bars in the middle and a hue sweep at the
 * bottom. Each varies only across x.
 */
#include "Frame.h"

#include <algorithm>
#include <cmath>

Frame makeTestFrame(int width, int height)
{
    Frame frame(width, height);
    const float bars[7][3] = {{0.75f, 0.75f, 0.75f}, {0.75f, 0.75f, 0}, {0, 0.75f, 0.75f}, {0, 0.75f, 0},
                              {0.75f, 0, 0.75f},     {0.75f, 0, 0},     {0, 0, 0.75f}};
    for (int y = 0; y < height; ++y) {
        // Integer division splits the rows into thirds. With height 1080, rows 0 to 359 are band
        // 0, rows 360 to 719 are band 1, and the rest are band 2.
        const int band = 3 * y / std::max(height, 1);
        for (int x = 0; x < width; ++x) {
            const float u = width > 1 ? float(x) / float(width - 1) : 0.0f;
            float *p = frame.at(x, y);
            p[3] = 1.0f;
            if (band == 0) {
                // Scene-linear grey ramp over eight stops around mid grey.
                const float value = 0.18f * std::exp2(8.0f * u - 4.0f);
                p[0] = p[1] = p[2] = value;
            } else if (band == 1) {
                // At the last column u is 1, so u * 7 is 7; the min keeps that from indexing an
                // eighth bar.
                const float *bar = bars[std::min(6, int(u * 7))];
                std::copy(bar, bar + 3, p);
            } else {
                // Hue sweep at full saturation.
                const float h = 6.0f * u;
                const auto channel = [h](float offset) {
                    const float k = std::fmod(offset + h, 6.0f);
                    return std::clamp(std::min(k, 4.0f - k), 0.0f, 1.0f);
                };
                p[0] = channel(5.0f);
                p[1] = channel(3.0f);
                p[2] = channel(1.0f);
            }
        }
    }
    return frame;
}
