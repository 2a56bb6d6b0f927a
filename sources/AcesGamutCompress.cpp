/*
 * Pulls RGB values that lie outside the gamut back toward the pixel's largest channel, one channel
 * at a time, and leaves alpha untouched.
 */
#include "sources/AcesGamutCompress.h"

#include "sources/KernelMath.h"
#include "sources/RoundedPower.h"

#include <cmath>

float compressionScale(float lim, float thr, float pwr)
{
    // The scale is set so that c_compress sends a distance of exactly lim to 1.
    return (lim - thr) / roundedPower(roundedPower((1.0f - thr) / (lim - thr), -pwr) - 1.0f, 1.0f / pwr);
}

float c_compress(float dist, float lim, float thr, float pwr)
{
    if (dist < thr)
        return dist;
    const float scl = compressionScale(lim, thr, pwr);
    const float nd = (dist - thr) / scl;
    return thr + scl * nd / roundedPower(roundedPower(nd, pwr) + 1.0f, 1.0f / pwr);
}

rgba ACESRefGamutCompress(rgba c)
{
    const float ach = fmaxOf(c.r, fmaxOf(c.g, c.b));
    // Black returns early, because the distances below divide by the magnitude of the largest
    // channel.
    if (ach == 0.0f)
        return {0.0f, 0.0f, 0.0f, c.a};
    const float absAch = std::fabs(ach);
    const float in[3] = {c.r, c.g, c.b};
    float out[3];
    for (int i = 0; i < 3; ++i) {
        // The distance is 0 for the largest channel and grows as a channel falls below it.
        // Distances under thr pass through unchanged.
        const float distance = (ach - in[i]) / absAch;
        out[i] = ach - c_compress(distance, kGamutCompressionLimit[i], kGamutCompressionThreshold[i], kGamutCompressionPower) * absAch;
    }
    return {out[0], out[1], out[2], c.a};
}
