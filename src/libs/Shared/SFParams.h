#pragma once

// The look parameter set: the grading settings of one look as a look
// document stores them. Default-constructed, it is the identity set.

#include "Shared/CDLValue.h"
#include "Shared/PrinterLightsValue.h"
#include "Shared/SOPValue.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vexa {

// The flat record of a set's render-relevant values; flags are 0 or 1.
struct SFParamsStruct {
    SOPValueStruct sop;
    std::array<float, 4> subtractive; // C, M, Y, 1
    std::int32_t subtractiveFlag;
    std::int32_t preProcessFlag;
    float preProcessMix;
    std::int32_t tempFlag;
    float temp;
    std::int32_t pushPullFlag;
    float pushPull;
    std::int32_t satFlag;
    float sat; // 0 unless satFlag
    std::int32_t negativeFlag;
    float negativeGamutMix;
    std::int32_t crunchFlag;
    float crunchAmount;
    std::int32_t printContrastFlag;
    float printContrastMix;
    std::int32_t printGamutFlag;
    float printGamutMix;
    std::int32_t postProcessFlag;
    float postProcessMix;
    std::int32_t globalFlag;
    float global;
};

struct SFParams {
    bool preProcessFlag = false;
    std::optional<std::string> preProcessUID;
    double preProcessMix = 1.0;
    bool crunchFlag = false;
    double crunchAmount = 0.0;
    bool exposureFlag = false;  // the printer-lights luma of cdl applies
    bool modifiersFlag = false; // printer-lights RGB and CMY of cdl and the wheel offsets apply
    bool contrastFlag = false;
    bool pivotFlag = false;
    // Normalised wheel positions, which bakeCDL turns into the wheels of cdl.
    PrinterLightsValue liftOffsets;
    double liftMaster = 0.0;
    PrinterLightsValue gammaOffsets;
    double gammaMaster = 0.0;
    PrinterLightsValue gainOffsets;
    double gainMaster = 0.0;
    CDLValue cdl;
    bool tempFlag = false;
    double temp = 0.0;
    bool pushPullFlag = false;
    double pushPull = 1.0;
    bool subtractiveFlag = false;
    double subtractiveC = 1.0;
    double subtractiveM = 1.0;
    double subtractiveY = 1.0;
    bool satFlag = false;
    double sat = 0.0; // -1 .. 1, unlike cdl.saturation
    bool negativeFlag = false;
    std::optional<std::string> negativeGamutUID;
    double negativeGamutMix = 0.5;
    bool printContrastFlag = false;
    std::optional<std::string> printContrastUID;
    double printContrastMix = 0.5;
    bool printGamutFlag = false;
    std::optional<std::string> printGamutUID;
    double printGamutMix = 0.5;
    bool postProcessFlag = false;
    std::optional<std::string> postProcessUID;
    double postProcessMix = 0.5;
    bool globalFlag = false;
    double global = 1.0;

    bool operator==(const SFParams &) const = default;

    void clampToRange();
    bool isIdentity() const;
    SFParamsStruct toSFParamsStruct() const;
    std::uint64_t hash() const;
};

// Reduces the set to one CDL grade: the flags decide which parts of cdl
// apply, and the wheels are rebuilt from the offsets and masters.
CDLValue bakeCDL(const SFParams &set);

} // namespace vexa
