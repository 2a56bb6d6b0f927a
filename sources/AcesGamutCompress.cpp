#include "sources/AcesGamutCompress.h"

#include <cmath>

namespace {

constexpr float kPower = 1.2f;
// Limits and thresholds of the cyan, magenta and yellow directions, that is
// of the red, green and blue distances.
constexpr float kLimit[3] = {1.147f, 1.264f, 1.312f};
constexpr float kThreshold[3] = {0.815f, 0.803f, 0.880f};

} // namespace

float c_compress(float dist, float lim, float thr, float pwr)
{
    if (dist < thr)
        return dist;
    const float scl = (lim - thr) / std::pow(std::pow((1.0f - thr) / (lim - thr), -pwr) - 1.0f, 1.0f / pwr);
    const float nd = (dist - thr) / scl;
    return thr + scl * nd / std::pow(std::pow(nd, pwr) + 1.0f, 1.0f / pwr);
}

rgba ACESRefGamutCompress(rgba c)
{
    const float ach = std::fmax(c.r, std::fmax(c.g, c.b));
    if (ach == 0.0f)
        return {0.0f, 0.0f, 0.0f, c.a};
    const float absAch = std::fabs(ach);
    const float in[3] = {c.r, c.g, c.b};
    float out[3];
    for (int i = 0; i < 3; ++i) {
        const float distance = (ach - in[i]) / absAch;
        out[i] = ach - c_compress(distance, kLimit[i], kThreshold[i], kPower) * absAch;
    }
    return {out[0], out[1], out[2], c.a};
}
