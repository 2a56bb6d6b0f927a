#pragma once

#include "sources/GradingDefaults.h"
#include "sources/PluginParams.h"

// Parameter snapshots with known meaning for the preparation and the bake.

// Every stage switched off, every value far from neutral: a disabled stage
// whose value leaks into the render block shows.
inline PluginParams disabledSnapshot()
{
    PluginParams params;
    params.gamutRAmount = 0.6f;
    params.gamutGAmount = 0.7f;
    params.gamutBAmount = 0.8f;
    params.printerLightMaster = 0.3f;
    params.printerLightR = params.printerLightG = params.printerLightB = 0.2f;
    params.liftMaster = 0.4f;
    params.liftR = params.liftG = params.liftB = 0.1f;
    params.gammaMaster = 1.7f;
    params.gammaR = params.gammaG = params.gammaB = 0.3f;
    params.gainMaster = 1.9f;
    params.gainR = params.gainG = params.gainB = 0.2f;
    params.cmyAmount = 0.3f;
    params.cmyC = params.cmyM = params.cmyY = 1.4f;
    params.pushPull = 1.8f;
    params.temperature = 1200.0f;
    params.saturation = -0.9f;
    params.negativeIntensity = 0.55f;
    params.contrastIntensity = 0.65f;
    params.crunchAmount = 0.75f;
    params.printIntensity = 0.85f;
    params.postProcessIntensity = 0.45f;
    params.globalBlend = 0.35f;
    return params;
}

// Each control at the default the effect defines for it, with no stage
// bypassed and nothing chosen: the look of a freshly applied effect.
inline PluginParams neutralSnapshot()
{
    using namespace TintoraBeta2;
    const auto value = [](double parameterDefault) { return static_cast<float>(parameterDefault); };
    PluginParams params;
    params.gamutRAmount = value(g_gamutRDef / 100);
    params.gamutGAmount = value(g_gamutGDef / 100);
    params.gamutBAmount = value(g_gamutBDef / 100);
    params.gamutREnabled = params.gamutGEnabled = params.gamutBEnabled = true;
    params.printerLightsEnabled = true;
    params.liftMaster = params.liftR = params.liftG = params.liftB = value(g_liftDef);
    params.liftEnabled = true;
    params.gammaMaster = params.gammaR = params.gammaG = params.gammaB = value(g_gammaDef);
    params.gammaEnabled = true;
    params.gainMaster = params.gainR = params.gainG = params.gainB = value(g_gainDef);
    params.gainEnabled = true;
    params.cmyAmount = value(g_cmyDef);
    params.cmyC = params.cmyM = params.cmyY = value(g_gainDef);
    params.cmyEnabled = true;
    params.pushPull = value(g_gainDef);
    params.pushPullEnabled = true;
    params.temperature = value(g_tempDef);
    params.temperatureEnabled = true;
    params.saturation = value(g_satDef);
    params.saturationEnabled = true;
    params.negativeIntensity = params.contrastIntensity = params.printIntensity = 0.5f;
    params.negativeEnabled = params.contrastEnabled = params.printEnabled = true;
    params.crunchEnabled = true;
    params.postProcessIntensity = value(g_postProcessDef);
    params.postProcessEnabled = true;
    params.globalBlend = 1.0f;
    params.globalBlendEnabled = true;
    return params;
}
