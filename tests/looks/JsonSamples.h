#pragma once

// Grading values whose every member differs from its default, so that a
// member lost or mixed up on the way through JSON shows.

#include "Shared/CDLValue.h"
#include "Shared/SFParams.h"
#include "Shared/X01Ref.h"

namespace jsontest {

using Mode = vexa::ColorWheelValue::ControlMode;

inline vexa::CDLValue sampleCDL()
{
    vexa::CDLValue cdl;
    cdl.text = "sample";
    cdl.plValue = {0.125, {0.25f, -0.5f, 0.75f}, {-0.125f, 0.0625f, 0.5f}};
    // Masters unlike the ones the colours would derive.
    cdl.liftValue = vexa::ColorWheelValue({0.1f, -0.2f, 0.3f}, 0.45f, Mode::Lift);
    cdl.gammaValue = vexa::ColorWheelValue({1.5f, 0.5f, 2.0f}, 3.25f, Mode::Gamma);
    cdl.gainValue = vexa::ColorWheelValue({0.75f, 1.25f, 4.0f}, 0.5f, Mode::Gain);
    cdl.temperature = 350.0;
    cdl.saturation = 1.4;
    cdl.contrast = 0.8;
    cdl.pivot = 0.18;
    return cdl;
}

inline vexa::SFParams sampleSFParams()
{
    vexa::SFParams set;
    set.preProcessFlag = true;
    set.preProcessUID = "pre-uid";
    set.preProcessMix = 0.25;
    set.crunchFlag = true;
    set.crunchAmount = 0.5;
    set.exposureFlag = true;
    set.modifiersFlag = true;
    set.contrastFlag = true;
    set.pivotFlag = true;
    set.liftOffsets = {0.01, {0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}};
    set.liftMaster = -0.25;
    set.gammaOffsets = {0.02, {-0.1f, -0.2f, -0.3f}, {0.7f, 0.8f, 0.9f}};
    set.gammaMaster = 0.5;
    set.gainOffsets = {0.03, {0.15f, 0.25f, 0.35f}, {-0.4f, -0.5f, -0.6f}};
    set.gainMaster = 0.75;
    set.cdl = sampleCDL();
    set.tempFlag = true;
    set.temp = -800.0;
    set.pushPullFlag = true;
    set.pushPull = 2.5;
    set.subtractiveFlag = true;
    set.subtractiveC = 0.6;
    set.subtractiveM = 1.2;
    set.subtractiveY = 1.4;
    set.satFlag = true;
    set.sat = -0.3;
    set.negativeFlag = true;
    set.negativeGamutUID = "negative-uid";
    set.negativeGamutMix = 0.1;
    set.printContrastFlag = true;
    set.printContrastUID = "contrast-uid";
    set.printContrastMix = 0.2;
    set.printGamutFlag = true;
    set.printGamutUID = "gamut-uid";
    set.printGamutMix = 0.3;
    set.postProcessFlag = true;
    set.postProcessUID = "post-uid";
    set.postProcessMix = 0.4;
    set.globalFlag = true;
    set.global = 0.6;
    return set;
}

inline vexa::X01Ref sampleX01Ref()
{
    vexa::X01Ref ref;
    ref.fullHDImageData = "aW1hZ2U=\n";
    ref.cdl = sampleCDL();
    ref.idt = "ARRI LogC3";
    ref.odt = "Rec.709";
    ref.dominantColors = std::vector<glm::vec3>{{0.1f, 0.2f, 0.3f}, {0.9f, 0.5f, 0.0f}};
    ref.originalMedia = "/media/clip 01.mov";
    return ref;
}

} // namespace jsontest
