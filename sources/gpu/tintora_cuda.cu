/* The GPU kernel: the CPU kernel's stage chain on one pixel per work item,
 * built by nvcc, by the OpenCL compiler (after shared/lut_cuda.h, which it
 * receives as a separate source string) and by the host C++ compiler for
 * the tests. Where it differs from the CPU kernel: the crunch and saturation
 * powers and the LogC3 curves are single precision, the saturation matrix is
 * double precision with its own weights, push/pull has one exponent base
 * per channel, the test and guide images always apply (there is no
 * noOverlay), and the pixels may be half floats, red–blue swapped or
 * written as 8-bit. */
#if !defined(__OPENCL_VERSION__)
#include "shared/lut_cuda.h"
#endif

TN_CONSTANT_DATA float kTnLumaRec709[3] = {0.2126f, 0.7152f, 0.0722f};

/* The kernel's parameters gathered into one value that the stages read. */
#define TN_MEMBER(kind, name, value) TN_TYPE_##kind name;
typedef struct
{
    TN_KERNEL_PARAMETERS(TN_MEMBER, TN_NO_SEPARATOR)
} TnLook;
#undef TN_MEMBER

TN_FN float TnLuma(TnColour c, const TN_CONSTANT_PTR float* weights)
{
    return weights[0] * c.r + weights[1] * c.g + weights[2] * c.b;
}

TN_FN float crunchChannel(float v, float l, float amount)
{
    const float twoV = v + v;
    return (v * v + l * twoV - twoV * v * l - v) * amount + v;
}

/* Negative scene-linear luma counts as 0, whose power is defined. */
TN_FN TnColour TnCrunch(TnColour c, float amount, const TN_CONSTANT_PTR float* weights)
{
    const float luma = TnLuma(c, weights);
    const float l = powf(luma > 0.0f ? luma : 0.0f, 0.6770480871200562f);
    return makeColour(crunchChannel(c.r, l, amount), crunchChannel(c.g, l, amount), crunchChannel(c.b, l, amount),
                      c.a);
}

TN_FN float inverseExponent(float control)
{
    return control == 0.0f ? 100.0f : 1.0f / control;
}

/* v (in 0..1) to the power e, 0 staying 0; an exponent of 1 returns v as
 * the power itself would. */
TN_FN float clampedPower(float v, float e)
{
    if (e == 1.0f)
        return v;
    return clampUnit(v == 0.0f ? 0.0f : powf(v, e));
}

/* Printer lights to push/pull on one channel. */
TN_FN float gradeChannel(float v, float printerLights, float lift, float gain, float gamma, float temperature,
                         float subtractive, float pushPull)
{
    v = v + printerLights;
    v = clampUnit((1.0f - v) * lift + v);
    v = clampUnit(v * gain);
    v = clampedPower(v, inverseExponent(gamma));
    v = 1.0f - clampUnit(v * temperature);
    v = 1.0f - clampUnit(v * subtractive);
    return clampedPower(v, inverseExponent(pushPull));
}

TN_FN TnColour saturate(TnColour c, float s)
{
    const tn_double v = (tn_double)powf(s > 0.0f ? 2.51f : 80.0f, s);
    const tn_double r = (tn_double)c.r;
    const tn_double g = (tn_double)c.g;
    const tn_double b = (tn_double)c.b;
    const tn_double kR = TN_DOUBLE(0.299);
    const tn_double kG = TN_DOUBLE(0.587);
    const tn_double kB = TN_DOUBLE(0.114);
    return makeColour((float)((kR + TN_DOUBLE(0.701) * v) * r + (kG - kG * v) * g + (kB - kB * v) * b),
                      (float)((kR - kR * v) * r + (kG + TN_DOUBLE(0.413) * v) * g + (kB - kB * v) * b),
                      (float)((kR - kR * v) * r + (kG - kG * v) * g + (kB + TN_DOUBLE(0.886) * v) * b), c.a);
}

/* A row-major 3×3 primaries matrix in single precision. */
TN_FN TnColour applyMatrix(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
                           float m22, TnColour c)
{
    return makeColour(m00 * c.r + m01 * c.g + m02 * c.b, m10 * c.r + m11 * c.g + m12 * c.b,
                      m20 * c.r + m21 * c.g + m22 * c.b, c.a);
}

TN_FN TnColour acescg_to_a2065(TnColour c)
{
    return applyMatrix(0.6954522f, 0.1406787f, 0.16386907f, 0.044794563f, 0.8596711f, 0.09553432f, -0.0055258824f,
                       0.00402521f, 1.0015007f, c);
}

TN_FN TnColour a2065_to_acescg(TnColour c)
{
    return applyMatrix(1.4514393f, -0.23651075f, -0.21492857f, -0.07655378f, 1.1762297f, -0.09967592f, 0.008316148f,
                       -0.0060324497f, 0.9977163f, c);
}

/* The GPU twin of the CPU's c_compress. */
TN_FN float compress(float dist, float lim, float thr, float pwr)
{
    if (dist < thr)
        return dist;
    const float scl = (lim - thr) / powf(powf((1.0f - thr) / (lim - thr), -pwr) - 1.0f, 1.0f / pwr);
    const float nd = (dist - thr) / scl;
    return thr + scl * nd / powf(powf(nd, pwr) + 1.0f, 1.0f / pwr);
}

TN_FN TnColour ACESRefGamutCompress(TnColour c)
{
    const float ach = fmaxf(c.r, fmaxf(c.g, c.b));
    if (ach == 0.0f)
        return makeColour(0.0f, 0.0f, 0.0f, c.a);
    const float absAch = fabsf(ach);
    return makeColour(ach - compress((ach - c.r) / absAch, 1.147f, 0.815f, 1.2f) * absAch,
                      ach - compress((ach - c.g) / absAch, 1.264f, 0.803f, 1.2f) * absAch,
                      ach - compress((ach - c.b) / absAch, 1.312f, 0.880f, 1.2f) * absAch, c.a);
}

/* ARRI LogC3 at exposure index 800, in single precision. The CPU takes the
 * curves in double, where 5.555556·x cannot overflow; in float it would
 * above about 6e37 and turn a finite pixel into inf, then NaN. Past
 * TN_LOGC3_FAR the curve's offset lies far below a float's precision, so
 * there the slope is taken as its logarithm instead, inside the log10 of
 * the encode and inside the power of the decode. The CPU rounds its double
 * decode to inf from TN_LOGC3_ENCODED_INF on, where the encode of the float
 * maximum lands; the float power is still finite there, and the matrix
 * after it would make inf of what the CPU makes NaN, so the decode gives
 * inf from that bound itself. Below it the float power lies more than 1e-5
 * under the float maximum, finite as the CPU's. */
#define TN_LOGC3_FAR 1e30f
#define TN_LOGC3_ENCODED_FAR 7.985326f  /* logC3Encode(TN_LOGC3_FAR) */
#define TN_LOGC3_ENCODED_INF 10.0943117f /* the least y whose double decode rounds to inf */
#define TN_LOG10_SLOPE 0.74472755f     /* log10(5.555556) */

TN_FN float logC3Encode(float x)
{
    if (x > TN_LOGC3_FAR)
        return 0.24719f * (log10f(x) + TN_LOG10_SLOPE) + 0.385537f;
    return x > 0.010591f ? 0.24719f * log10f(5.555556f * x + 0.052272f) + 0.385537f : 5.367655f * x + 0.092809f;
}

TN_FN float logC3Decode(float y)
{
    if (y >= TN_LOGC3_ENCODED_INF)
        return INFINITY;
    if (y > TN_LOGC3_ENCODED_FAR)
        return powf(10.0f, (y - 0.385537f) / 0.24719f - TN_LOG10_SLOPE);
    return y > 0.149658f ? (powf(10.0f, (y - 0.385537f) / 0.24719f) - 0.052272f) / 5.555556f
                         : (y - 0.092809f) / 5.367655f;
}

TN_FN TnColour acescg_to_logc3(TnColour c)
{
    const TnColour wide = applyMatrix(1.0399061f, -0.09518759f, 0.05528151f, -0.04532826f, 0.85928494f, 0.18604273f,
                                      -0.01033124f, 0.05464857f, 0.9556813f, ACESRefGamutCompress(c));
    return makeColour(logC3Encode(wide.r), logC3Encode(wide.g), logC3Encode(wide.b), wide.a);
}

TN_FN TnColour logc3_to_acescg(TnColour c)
{
    return applyMatrix(0.96573305f, 0.1119179f, -0.07765088f, 0.04929339f, 1.1840594f, -0.23335285f, 0.0076205f,
                       -0.06649819f, 1.058878f,
                       makeColour(logC3Decode(c.r), logC3Decode(c.g), logC3Decode(c.b), c.a));
}

TN_FN TnColour aces2065_to_logc3(TnColour c)
{
    return acescg_to_logc3(a2065_to_acescg(c));
}

TN_FN TnColour logc3_to_aces2065(TnColour c)
{
    return acescg_to_a2065(logc3_to_acescg(c));
}

TN_FN TnColour inputTransform(TnColour c, const TnLook* look)
{
    if (look->inputMode == 1)
        return acescg_to_logc3(c);
    if (look->inputMode == 2)
        return aces2065_to_logc3(c);
    return look->idtLutDim != 0 ? lut3D(look->idtLut, look->idtLutDim, c) : c;
}

TN_FN TnColour outputTransform(TnColour c, const TnLook* look)
{
    if (look->outputMode == 1)
        return logc3_to_acescg(c);
    if (look->outputMode == 2)
        return logc3_to_aces2065(c);
    return look->outputLutDim != 0 ? lut3D(look->outputLut, look->outputLutDim, c) : c;
}

/* A LUT's output at c weighed against kept by amount (1 keeps kept alone). */
TN_FN TnColour gamutLimit(TnColour c, TnColour kept, const TN_GLOBAL float* table, tn_uint n, float amount)
{
    return lerp(lut3D(table, n, c), 1.0f - amount, kept, amount);
}

TN_FN TnColour blendLut(TnColour c, const TN_GLOBAL float* table, tn_uint n, float intensity)
{
    return lerp(c, 1.0f - intensity, lut3D(table, n, c), intensity);
}

TN_FN TnColour contrastCurve(TnColour c, const TnLook* look)
{
    const TnColour curved = makeColour(lut1D(look->contrastLut, look->contrastLutDim, c.r, 0),
                                       lut1D(look->contrastLut, look->contrastLutDim, c.g, 1),
                                       lut1D(look->contrastLut, look->contrastLutDim, c.b, 2), c.a);
    return lerp(c, 1.0f - look->contrastIntensity, curved, look->contrastIntensity);
}

/* Pixel (x, y) of a frame-sized RGBA 8-bit image, or null when the image is
 * off or too small to hold that pixel. */
TN_FN const TN_GLOBAL tn_uchar* overlayPixel(const TN_GLOBAL tn_uchar* image, tn_uint size, int x, int y, int width)
{
    const tn_index offset = 4 * ((tn_index)y * (tn_index)width + (tn_index)x);
    if (size == 0 || offset + 4 > size)
        return 0;
    return image + offset;
}

TN_FN TnColour imageColour(const TN_GLOBAL tn_uchar* pixel, float alpha)
{
    return makeColour(pixel[0] / 255.0f, pixel[1] / 255.0f, pixel[2] / 255.0f, alpha);
}

/* Stages 2 to 24 of the chain; the result's alpha is the pixel's. */
TN_FN TnColour gradeOnGpu(TnColour p, const TnLook* look, int x, int y)
{
    TnColour c = p;
    if (look->gamutLutRDim != 0)
        c = gamutLimit(c, p, look->gamutLutR, look->gamutLutRDim, look->gamutAmountR);
    if (look->gamutLutGDim != 0)
        c = gamutLimit(c, c, look->gamutLutG, look->gamutLutGDim, look->gamutAmountG);
    if (look->gamutLutBDim != 0)
        c = gamutLimit(c, c, look->gamutLutB, look->gamutLutBDim, look->gamutAmountB);
    c = inputTransform(c, look);
    const TN_GLOBAL tn_uchar* test = overlayPixel(look->testImage, look->testImageSize, x, y, look->width);
    if (test)
        c = imageColour(test, c.a);
    const TnColour ungraded = c;

    if (look->crunchAmount > 0.0f)
        c = TnCrunch(c, look->crunchAmount, kTnLumaRec709);
    c = makeColour(gradeChannel(c.r, look->printerLightsR, look->liftR, look->gainR, look->gammaR, look->temperatureR,
                                look->subtractiveR, look->pushPullR),
                   gradeChannel(c.g, look->printerLightsG, look->liftG, look->gainG, look->gammaG, look->temperatureG,
                                look->subtractiveG, look->pushPullG),
                   gradeChannel(c.b, look->printerLightsB, look->liftB, look->gainB, look->gammaB, look->temperatureB,
                                look->subtractiveB, look->pushPullB),
                   c.a);
    c = saturate(c, look->saturation);
    if (look->contrastLutDim != 0)
        c = contrastCurve(c, look);
    if (look->negativeLutDim != 0)
        c = blendLut(c, look->negativeLut, look->negativeLutDim, look->negativeIntensity);
    if (look->printLutDim != 0)
        c = blendLut(c, look->printLut, look->printLutDim, look->printIntensity);
    if (look->postProcessLutDim != 0)
        c = blendLut(c, look->postProcessLut, look->postProcessLutDim, look->postProcessIntensity);
    if (look->zonesLutDim != 0)
        c = lut3D(look->zonesLut, look->zonesLutDim, c);
    c = outputTransform(c, look);
    /* A blend of 1 keeps the graded colour alone, as on the CPU: a
     * non-finite ungraded value must not turn it into NaN. */
    if (look->globalBlend != 1.0f)
        c = lerp(c, look->globalBlend, outputTransform(ungraded, look), 1.0f - look->globalBlend);

    const TN_GLOBAL tn_uchar* guide = overlayPixel(look->guideImage, look->guideImageSize, x, y, look->width);
    if (guide && guide[3] != 0)
        c = imageColour(guide, p.a);
    return makeColour(c.r, c.g, c.b, p.a);
}

/* Pixel element i of a half-float image and back, rounding to nearest. */
#if defined(__OPENCL_VERSION__)
TN_FN float loadHalf(const TN_GLOBAL float* pixels, tn_index i)
{
    return vload_half(i, (const TN_GLOBAL half*)pixels);
}
TN_FN void storeHalf(TN_GLOBAL float* pixels, tn_index i, float v)
{
    vstore_half_rte(v, i, (TN_GLOBAL half*)pixels);
}
#elif defined(__CUDACC__)
TN_FN float loadHalf(const float* pixels, tn_index i)
{
    return __half2float(((const __half*)pixels)[i]);
}
TN_FN void storeHalf(float* pixels, tn_index i, float v)
{
    ((__half*)pixels)[i] = __float2half_rn(v);
}
#else
TN_FN float loadHalf(const float* pixels, tn_index i)
{
    tn_ushort h;
    std::memcpy(&h, reinterpret_cast<const unsigned char*>(pixels) + 2 * i, 2);
    const std::uint32_t sign = std::uint32_t(h & 0x8000u) << 16;
    const std::uint32_t exponent = (h >> 10) & 0x1fu;
    const std::uint32_t mantissa = h & 0x3ffu;
    float magnitude;
    if (exponent == 0)
        magnitude = std::ldexp(float(mantissa), -24);
    else if (exponent == 31)
        magnitude = mantissa ? NAN : INFINITY;
    else
        magnitude = std::ldexp(float(mantissa | 0x400u), int(exponent) - 25);
    std::uint32_t bits;
    std::memcpy(&bits, &magnitude, 4);
    bits |= sign;
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}
TN_FN void storeHalf(float* pixels, tn_index i, float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    const tn_ushort sign = tn_ushort((bits >> 16) & 0x8000u);
    const float magnitude = std::fabs(v);
    tn_ushort h;
    if (std::isnan(v))
        h = 0x7e00;
    else if (magnitude >= 65520.0f)
        h = 0x7c00;
    else if (magnitude < 6.103515625e-05f)
        h = tn_ushort(std::nearbyint(magnitude * 16777216.0f)); /* subnormal steps of 2^-24 */
    else {
        int exponent;
        const float fraction = std::frexp(magnitude, &exponent); /* 0.5 <= fraction < 1 */
        const float steps = std::nearbyint(fraction * 2048.0f);   /* 1024..2048 */
        const std::uint32_t rounded = std::uint32_t(steps);
        h = rounded == 2048 ? tn_ushort((exponent + 15) << 10)
                            : tn_ushort(((exponent + 14) << 10) | (rounded & 0x3ffu));
    }
    h = tn_ushort(h | sign);
    std::memcpy(reinterpret_cast<unsigned char*>(pixels) + 2 * i, &h, 2);
}
#endif

/* An 8-bit output value: the integer part of v·255, limited to 0..255. */
TN_FN tn_uchar convertTo8Bit(float v)
{
    const tn_double scaled = (tn_double)v * TN_DOUBLE(255.0);
    if (!(scaled > 0))
        return 0;
    return scaled < 255 ? (tn_uchar)scaled : (tn_uchar)255;
}

TN_FN TnColour loadPixel(const TnLook* look, int x, int y)
{
    const tn_index i = 4 * ((tn_index)y * look->srcStride + (tn_index)x);
    TnColour p;
    if (look->isHalf)
        p = makeColour(loadHalf(look->src, i), loadHalf(look->src, i + 1), loadHalf(look->src, i + 2),
                       loadHalf(look->src, i + 3));
    else
        p = makeColour(look->src[i], look->src[i + 1], look->src[i + 2], look->src[i + 3]);
    return look->swapRB ? makeColour(p.b, p.g, p.r, p.a) : p;
}

TN_FN void storePixel(const TnLook* look, int x, int y, TnColour c)
{
    const tn_index i = 4 * ((tn_index)y * look->dstStride + (tn_index)x);
    if (look->convertTo8Bit) {
        TN_GLOBAL tn_uchar* bytes = (TN_GLOBAL tn_uchar*)look->dst;
        bytes[i] = convertTo8Bit(c.r);
        bytes[i + 1] = convertTo8Bit(c.g);
        bytes[i + 2] = convertTo8Bit(c.b);
        bytes[i + 3] = convertTo8Bit(c.a);
        return;
    }
    if (look->swapRB)
        c = makeColour(c.b, c.g, c.r, c.a);
    if (look->isHalf) {
        storeHalf(look->dst, i, c.r);
        storeHalf(look->dst, i + 1, c.g);
        storeHalf(look->dst, i + 2, c.b);
        storeHalf(look->dst, i + 3, c.a);
    } else {
        look->dst[i] = c.r;
        look->dst[i + 1] = c.g;
        look->dst[i + 2] = c.b;
        look->dst[i + 3] = c.a;
    }
}

#define TN_DECLARE(kind, name, value) TN_TYPE_##kind name
#define TN_GATHER(kind, name, value) look.name = name;
TN_KERNEL void TN_KERNEL_NAME(TN_KERNEL_PARAMETERS(TN_DECLARE, TN_COMMA))
{
    const int x = TN_THREAD_X;
    const int y = TN_THREAD_Y;
    if (x >= width || y >= height)
        return;
    TnLook look;
    TN_KERNEL_PARAMETERS(TN_GATHER, TN_NO_SEPARATOR)
    storePixel(&look, x, y, gradeOnGpu(loadPixel(&look, x, y), &look, x, y));
}
#undef TN_GATHER
#undef TN_DECLARE
