/*
 * Writes test patterns over an image's whole bounds one pixel at a time through HostImage::pixel,
 * and always touches four channels.
 */
#include "tests/host/ImagePainting.h"

namespace testhost {

void fill(HostImage &image, float value)
{
    const OfxRectI &b = image.layout().bounds;
    for (int y = b.y1; y < b.y2; ++y)
        for (int x = b.x1; x < b.x2; ++x)
            for (int c = 0; c < 4; ++c)
                image.pixel(x, y)[c] = value;
}

void paintGradient(HostImage &image)
{
    const OfxRectI &b = image.layout().bounds;
    for (int y = b.y1; y < b.y2; ++y)
        for (int x = b.x1; x < b.x2; ++x) {
            float *p = image.pixel(x, y);
            p[0] = float(x - b.x1) / float(b.x2 - b.x1);
            p[1] = float(y - b.y1) / float(b.y2 - b.y1);
            // Blue ranges from 0.25 to 0.449 for non-negative coordinates; pixel (1, 2), for
            // example, gets 0.25 + 0.001 * 13 = 0.263.
            p[2] = 0.25f + 0.001f * float((x * 7 + y * 3) % 200);
            p[3] = 0.5f;
        }
}

} // namespace testhost
