/* The portable half of the GPU kernel: a small preamble that lets one source
 * build as CUDA, as OpenCL C and as host C++, the kernel's parameter list,
 * the colour type and the LUT sampling. The OpenCL compiler receives this
 * text first and sources/gpu/tintora_cuda.cu after it, so nothing here may
 * rely on an #include in OpenCL. Written in the common subset of C and C++:
 * plain structs, no references, no overloads. */
#ifndef TINTORA_LUT_CUDA_H
#define TINTORA_LUT_CUDA_H

#if defined(__OPENCL_VERSION__)

/* The CPU kernel never fuses a multiply and an add; neither do we. */
#pragma OPENCL FP_CONTRACT OFF
/* Many integrated GPUs have no doubles: the few double-precision steps fall
 * back to float there rather than failing the build. TN_SINGLE_PRECISION
 * forces that fallback on a device that has doubles. */
#if defined(cl_khr_fp64) && !defined(TN_SINGLE_PRECISION)
#pragma OPENCL EXTENSION cl_khr_fp64 : enable
#define TN_HAS_DOUBLE 1
#endif
#define TN_FN
#define TN_GLOBAL __global
#define TN_CONSTANT_DATA __constant
#define TN_CONSTANT_PTR __constant
#define TN_KERNEL __kernel
#define TN_KERNEL_NAME applyEffectKernel
#define TN_THREAD_X ((int)get_global_id(0))
#define TN_THREAD_Y ((int)get_global_id(1))
#define powf(x, e) pow((float)(x), (float)(e))
#define log10f(x) log10((float)(x))
#define fabsf(x) fabs((float)(x))
#define fmaxf(x, y) fmax((float)(x), (float)(y))
typedef uchar tn_uchar;
typedef ushort tn_ushort;
typedef uint tn_uint;
typedef int tn_int;
typedef ulong tn_index;
/* A kernel argument cannot be a bool in OpenCL C. */
typedef int tn_flag;

#elif defined(__CUDACC__)

#include <cuda_fp16.h>
#define TN_HAS_DOUBLE 1
#define TN_FN static __device__ inline
#define TN_GLOBAL
#define TN_CONSTANT_DATA __constant__
#define TN_CONSTANT_PTR
#define TN_KERNEL extern "C" __global__
#define TN_KERNEL_NAME applyEffectKernelTn
#define TN_THREAD_X ((int)(blockIdx.x * blockDim.x + threadIdx.x))
#define TN_THREAD_Y ((int)(blockIdx.y * blockDim.y + threadIdx.y))
typedef unsigned char tn_uchar;
typedef unsigned short tn_ushort;
typedef unsigned int tn_uint;
typedef int tn_int;
typedef unsigned long long tn_index;
typedef bool tn_flag;

#else /* host C++: the kernel's twin for tests, and the back-ends' parameter list */

#include <cmath>
#include <cstdint>
#include <cstring>
#define TN_HAS_DOUBLE 1
#define TN_FN static inline
#define TN_GLOBAL
#define TN_CONSTANT_DATA static const
#define TN_CONSTANT_PTR
#define TN_KERNEL static inline
#define TN_KERNEL_NAME applyEffectKernelOnHost
typedef std::uint8_t tn_uchar;
typedef std::uint16_t tn_ushort;
typedef std::uint32_t tn_uint;
typedef std::int32_t tn_int;
typedef std::uint64_t tn_index;
typedef bool tn_flag;
/* The work item the host twin plays; its caller sets it before each call. */
struct TnHostThread
{
    int x;
    int y;
};
inline thread_local TnHostThread tnHostThread;
#define TN_THREAD_X (tnHostThread.x)
#define TN_THREAD_Y (tnHostThread.y)

#endif

/* The double-precision steps, or float where the device has no doubles. */
#if defined(TN_HAS_DOUBLE)
typedef double tn_double;
#define TN_DOUBLE(literal) literal
#else
typedef float tn_double;
#define TN_DOUBLE(literal) literal##f
#endif

/* The kernel's 66 parameters in launch order, as P(kind, name, host value)
 * separated by SEP(). The kernel signature, the CUDA launch, the OpenCL
 * argument loop and the host twin all expand this one list. The host value
 * is an expression over the back-end's `frame` (the images and their row
 * lengths), `tables` (the device copies of the block's tables and images)
 * and `params` (the RenderParams block). */
#define TN_KERNEL_PARAMETERS(P, SEP)                                                                   \
    P(SOURCE, src, frame.src) SEP() P(UINT, srcStride, frame.srcStride) SEP()                          \
    P(INT, width, frame.width) SEP() P(INT, height, frame.height) SEP()                                \
    P(INT, isHalf, frame.isHalf) SEP() P(INT, swapRB, frame.swapRB) SEP()                              \
    P(TABLE, idtLut, tables.idtLut) SEP() P(UINT, idtLutDim, params.idtLutDim) SEP()                   \
    P(TABLE, contrastLut, tables.contrastLut) SEP() P(UINT, contrastLutDim, params.contrastLutDim) SEP() \
    P(FLOAT, contrastIntensity, params.contrastIntensity) SEP()                                        \
    P(TABLE, negativeLut, tables.negativeLut) SEP() P(UINT, negativeLutDim, params.negativeLutDim) SEP() \
    P(FLOAT, negativeIntensity, params.negativeIntensity) SEP()                                        \
    P(TABLE, printLut, tables.printLut) SEP() P(UINT, printLutDim, params.printLutDim) SEP()           \
    P(FLOAT, printIntensity, params.printIntensity) SEP()                                              \
    P(TABLE, outputLut, tables.outputLut) SEP() P(UINT, outputLutDim, params.outputLutDim) SEP()       \
    P(TABLE, gamutLutR, tables.gamutLutR) SEP() P(UINT, gamutLutRDim, params.gamutLutRDim) SEP()       \
    P(TABLE, gamutLutG, tables.gamutLutG) SEP() P(UINT, gamutLutGDim, params.gamutLutGDim) SEP()       \
    P(TABLE, gamutLutB, tables.gamutLutB) SEP() P(UINT, gamutLutBDim, params.gamutLutBDim) SEP()       \
    P(TABLE, postProcessLut, tables.postProcessLut) SEP()                                              \
    P(UINT, postProcessLutDim, params.postProcessLutDim) SEP()                                         \
    P(TABLE, zonesLut, tables.zonesLut) SEP() P(UINT, zonesLutDim, params.zonesLutDim) SEP()           \
    P(FLOAT, gamutAmountR, params.gamutAmount[0]) SEP() P(FLOAT, gamutAmountG, params.gamutAmount[1]) SEP() \
    P(FLOAT, gamutAmountB, params.gamutAmount[2]) SEP()                                                \
    P(FLOAT, postProcessIntensity, params.postProcessIntensity) SEP()                                  \
    P(FLOAT, liftR, params.liftRGB[0]) SEP() P(FLOAT, liftG, params.liftRGB[1]) SEP()                  \
    P(FLOAT, liftB, params.liftRGB[2]) SEP()                                                           \
    P(FLOAT, gammaR, params.gammaRGB[0]) SEP() P(FLOAT, gammaG, params.gammaRGB[1]) SEP()              \
    P(FLOAT, gammaB, params.gammaRGB[2]) SEP()                                                         \
    P(FLOAT, gainR, params.gainRGB[0]) SEP() P(FLOAT, gainG, params.gainRGB[1]) SEP()                  \
    P(FLOAT, gainB, params.gainRGB[2]) SEP()                                                           \
    P(FLOAT, printerLightsR, params.printerLightsRGB[0]) SEP()                                         \
    P(FLOAT, printerLightsG, params.printerLightsRGB[1]) SEP()                                         \
    P(FLOAT, printerLightsB, params.printerLightsRGB[2]) SEP()                                         \
    P(FLOAT, pushPullR, params.pushPull) SEP() P(FLOAT, pushPullG, params.pushPull) SEP()              \
    P(FLOAT, pushPullB, params.pushPull) SEP()                                                         \
    P(FLOAT, saturation, params.saturation) SEP() P(FLOAT, crunchAmount, params.crunchAmount) SEP()    \
    P(FLOAT, subtractiveR, params.subtractiveRGB[0]) SEP()                                             \
    P(FLOAT, subtractiveG, params.subtractiveRGB[1]) SEP()                                             \
    P(FLOAT, subtractiveB, params.subtractiveRGB[2]) SEP()                                             \
    P(FLOAT, temperatureR, params.temperatureRGB[0]) SEP()                                             \
    P(FLOAT, temperatureG, params.temperatureRGB[1]) SEP()                                             \
    P(FLOAT, temperatureB, params.temperatureRGB[2]) SEP()                                             \
    P(FLOAT, globalBlend, params.globalBlend) SEP() P(FLAG, convertTo8Bit, frame.convertTo8Bit) SEP()  \
    P(INT, inputMode, params.inputMode) SEP() P(INT, outputMode, params.outputMode) SEP()              \
    P(IMAGE, testImage, tables.testImage) SEP() P(UINT, testImageSize, params.testImageSize) SEP()     \
    P(IMAGE, guideImage, tables.guideImage) SEP() P(UINT, guideImageSize, params.guideImageSize) SEP() \
    P(DESTINATION, dst, frame.dst) SEP() P(UINT, dstStride, frame.dstStride)

#define TN_COMMA() ,
#define TN_NO_SEPARATOR()
/* One launch argument from its host value, for the CUDA launch and the host
 * twin. */
#define TN_ARGUMENT(kind, name, value) (TN_TYPE_##kind)(value)

/* Device types of the parameter kinds. */
#define TN_TYPE_SOURCE const TN_GLOBAL float*
#define TN_TYPE_DESTINATION TN_GLOBAL float*
#define TN_TYPE_TABLE const TN_GLOBAL float*
#define TN_TYPE_IMAGE const TN_GLOBAL tn_uchar*
#define TN_TYPE_UINT tn_uint
#define TN_TYPE_INT tn_int
#define TN_TYPE_FLOAT float
#define TN_TYPE_FLAG tn_flag

/* A working colour: red, green, blue, alpha. */
typedef struct
{
    float r;
    float g;
    float b;
    float a;
} TnColour;

TN_FN TnColour makeColour(float r, float g, float b, float a)
{
    TnColour c;
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = a;
    return c;
}

/* Limits v to 0..1, NaN to 0: a NaN must never become a table index. */
TN_FN float clampUnit(float v)
{
    const float nonNegative = v > 0.0f ? v : 0.0f;
    return nonNegative < 1.0f ? nonNegative : 1.0f;
}

/* x·wx + y·wy per channel; alpha from x. */
TN_FN TnColour lerp(TnColour x, float wx, TnColour y, float wy)
{
    return makeColour(x.r * wx + y.r * wy, x.g * wx + y.g * wy, x.b * wx + y.b * wy, x.a);
}

/* One axis of the lattice cell around a clamped value: the fraction past the
 * cell's lower point, that point's table offset, and the stride on to the
 * upper point (0 on the last point, where both coincide). */
typedef struct
{
    float fraction;
    tn_index lowerOffset;
    tn_index step;
} TnCellAxis;

TN_FN TnCellAxis cellAxis(float v, tn_uint n, tn_index stride)
{
    TnCellAxis axis;
    const float q = (float)(n - 1) * clampUnit(v);
    const tn_uint lower = (tn_uint)q;
    axis.fraction = q - (float)lower;
    axis.lowerOffset = lower * stride;
    axis.step = lower + 1 < n ? stride : 0;
    return axis;
}

/* One curve (0 red, 1 green, 2 blue) of a 1D table of n entries at v. */
TN_FN float lut1D(const TN_GLOBAL float* table, tn_uint n, float v, int channel)
{
    const TnCellAxis axis = cellAxis(v, n, 3);
    const float entry = table[axis.lowerOffset + channel];
    if (axis.step == 0 || axis.fraction == 0.0f)
        return entry;
    return entry + axis.fraction * (table[axis.lowerOffset + axis.step + channel] - entry);
}

/* Tetrahedral sample of a 3D table of edge n (red index fastest); alpha is
 * the colour's. The tetrahedron runs from the cell's lower corner to its
 * upper one along the axes in order of decreasing fraction, ties keeping
 * red before green before blue. */
TN_FN TnColour lut3D(const TN_GLOBAL float* table, tn_uint n, TnColour c)
{
    const tn_index edge = n;
    TnCellAxis a0 = cellAxis(c.r, n, 3);
    TnCellAxis a1 = cellAxis(c.g, n, 3 * edge);
    TnCellAxis a2 = cellAxis(c.b, n, 3 * edge * edge);
    TnCellAxis t;
    if (a1.fraction > a0.fraction) {
        t = a0;
        a0 = a1;
        a1 = t;
    }
    if (a2.fraction > a1.fraction) {
        t = a1;
        a1 = a2;
        a2 = t;
    }
    if (a1.fraction > a0.fraction) {
        t = a0;
        a0 = a1;
        a1 = t;
    }
    const TN_GLOBAL float* c0 = table + a0.lowerOffset + a1.lowerOffset + a2.lowerOffset;
    const TN_GLOBAL float* c1 = c0 + a0.step;
    const TN_GLOBAL float* c2 = c1 + a1.step;
    const TN_GLOBAL float* c3 = c2 + a2.step;
    const float w0 = 1.0f - a0.fraction;
    const float w1 = a0.fraction - a1.fraction;
    const float w2 = a1.fraction - a2.fraction;
    const float w3 = a2.fraction;
    return makeColour(w0 * c0[0] + w1 * c1[0] + w2 * c2[0] + w3 * c3[0],
                      w0 * c0[1] + w1 * c1[1] + w2 * c2[1] + w3 * c3[1],
                      w0 * c0[2] + w1 * c1[2] + w2 * c2[2] + w3 * c3[2], c.a);
}

#endif
