#pragma once

// Grading values whose every member differs from its default, so that a
// member lost or mixed up on the way through JSON shows.

#include "Shared/CDLValue.h"
#include "Shared/SFParams.h"
#include "Shared/X01Ref.h"

#include "X01FullDocument.h"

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
    // The full document leaves only the offsets' luma and the CDL grade alone.
    vexa::SFParams set = x01test::everyFieldSet().params;
    set.liftOffsets.luma = 0.01;
    set.gammaOffsets.luma = 0.02;
    set.gainOffsets.luma = 0.03;
    set.cdl = sampleCDL();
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
