#include "sources/ParameterPreparation.h"

#include "sources/LUTResolution.h"

namespace {

void setChannels(float (&field)[3], float r, float g, float b)
{
    field[0] = r;
    field[1] = g;
    field[2] = b;
}

// A wheel whose master adds to each channel (lift, printer lights); off is 0.
void additiveWheel(float (&field)[3], bool enabled, float master, float r, float g, float b)
{
    if (enabled)
        setChannels(field, master + r, master + g, master + b);
    else
        setChannels(field, 0.0f, 0.0f, 0.0f);
}

// A wheel whose master scales each channel (gamma, gain, CMY); off is 1.
void multiplicativeWheel(float (&field)[3], bool enabled, float master, float r, float g, float b)
{
    if (enabled)
        setChannels(field, master * r, master * g, master * b);
    else
        setChannels(field, 1.0f, 1.0f, 1.0f);
}

// One channel's factor moves linearly from `start` at −1500 by `slope` over
// the 3000 steps of the control. Double precision keeps 0 exactly neutral.
float temperatureFactor(double shiftedTemperature, double start, double slope)
{
    return static_cast<float>(start + (shiftedTemperature * slope) / 3000.0);
}

// Warmer (positive) values raise red and lower blue.
void temperatureFactors(float (&field)[3], bool enabled, float temperature)
{
    if (!enabled) {
        setChannels(field, 1.0f, 1.0f, 1.0f);
        return;
    }
    const double t = static_cast<double>(temperature) + 1500.0;
    setChannels(field, temperatureFactor(t, 0.93, 0.14), temperatureFactor(t, 1.01, 0.99 - 1.01),
                temperatureFactor(t, 1.14, 0.86 - 1.14));
}

float valueOr(bool enabled, float value, float off)
{
    return enabled ? value : off;
}

} // namespace

void preprocessParams(const PluginParams& params, int width, int height, RenderParams& out)
{
    out = RenderParams{};
    out.inputMode = params.inputMode;
    out.outputMode = params.outputMode;

    additiveWheel(out.liftRGB, params.liftEnabled, params.liftMaster, params.liftR, params.liftG, params.liftB);
    multiplicativeWheel(out.gammaRGB, params.gammaEnabled, params.gammaMaster, params.gammaR, params.gammaG,
                        params.gammaB);
    multiplicativeWheel(out.gainRGB, params.gainEnabled, params.gainMaster, params.gainR, params.gainG, params.gainB);
    additiveWheel(out.printerLightsRGB, params.printerLightsEnabled, params.printerLightMaster, params.printerLightR,
                  params.printerLightG, params.printerLightB);
    out.pushPull = valueOr(params.pushPullEnabled, params.pushPull, 1.0f);
    temperatureFactors(out.temperatureRGB, params.temperatureEnabled, params.temperature);
    out.saturation = valueOr(params.saturationEnabled, params.saturation, 0.0f);
    // Cyan acts on red, magenta on green, yellow on blue.
    multiplicativeWheel(out.subtractiveRGB, params.cmyEnabled, params.cmyAmount, params.cmyC, params.cmyM,
                        params.cmyY);
    out.crunchAmount = valueOr(params.crunchEnabled, params.crunchAmount, 0.0f);

    setChannels(out.gamutAmount, valueOr(params.gamutREnabled, params.gamutRAmount, 0.0f),
                valueOr(params.gamutGEnabled, params.gamutGAmount, 0.0f),
                valueOr(params.gamutBEnabled, params.gamutBAmount, 0.0f));
    out.contrastIntensity = valueOr(params.contrastEnabled, params.contrastIntensity, 0.0f);
    out.negativeIntensity = valueOr(params.negativeEnabled, params.negativeIntensity, 0.0f);
    out.printIntensity = valueOr(params.printEnabled, params.printIntensity, 0.0f);
    // Kept even while post processing is off: without its table it has no effect.
    out.postProcessIntensity = params.postProcessIntensity;

    out.globalBlend = valueOr(params.globalBlendEnabled, params.globalBlend, 1.0f);

    resolveTablesAndImages(params, width, height, out);
}
