/*
 * Maps a look parameter set to and from JSON through one member table. Each entry pairs a key with
 * a data member, and writeJsonMembers and readJsonMembers walk the same table in both directions.
 * The nested printer-lights offsets and the cdl use the converters from their own JSON headers.
 */
#include "Shared/SFParamsJson.h"

#include "Shared/JsonMembers.h"

namespace vexa {

namespace {

// Keys are the member names exactly. A member added to SFParams stays out of the JSON form until
// it is listed here, and renaming a key breaks reading of documents stored under the old name.
constexpr std::tuple kMembers{
    JsonMember{"preProcessFlag", &SFParams::preProcessFlag},
    JsonMember{"preProcessMix", &SFParams::preProcessMix},
    JsonMember{"preProcessUID", &SFParams::preProcessUID},
    JsonMember{"crunchFlag", &SFParams::crunchFlag},
    JsonMember{"crunchAmount", &SFParams::crunchAmount},
    JsonMember{"exposureFlag", &SFParams::exposureFlag},
    JsonMember{"modifiersFlag", &SFParams::modifiersFlag},
    JsonMember{"contrastFlag", &SFParams::contrastFlag},
    JsonMember{"pivotFlag", &SFParams::pivotFlag},
    JsonMember{"liftOffsets", &SFParams::liftOffsets},
    JsonMember{"liftMaster", &SFParams::liftMaster},
    JsonMember{"gammaOffsets", &SFParams::gammaOffsets},
    JsonMember{"gammaMaster", &SFParams::gammaMaster},
    JsonMember{"gainOffsets", &SFParams::gainOffsets},
    JsonMember{"gainMaster", &SFParams::gainMaster},
    JsonMember{"cdl", &SFParams::cdl},
    JsonMember{"tempFlag", &SFParams::tempFlag},
    JsonMember{"temp", &SFParams::temp},
    JsonMember{"pushPullFlag", &SFParams::pushPullFlag},
    JsonMember{"pushPull", &SFParams::pushPull},
    JsonMember{"subtractiveFlag", &SFParams::subtractiveFlag},
    JsonMember{"subtractiveC", &SFParams::subtractiveC},
    JsonMember{"subtractiveM", &SFParams::subtractiveM},
    JsonMember{"subtractiveY", &SFParams::subtractiveY},
    JsonMember{"satFlag", &SFParams::satFlag},
    JsonMember{"sat", &SFParams::sat},
    JsonMember{"negativeFlag", &SFParams::negativeFlag},
    JsonMember{"negativeGamutUID", &SFParams::negativeGamutUID},
    JsonMember{"negativeGamutMix", &SFParams::negativeGamutMix},
    JsonMember{"printContrastFlag", &SFParams::printContrastFlag},
    JsonMember{"printContrastUID", &SFParams::printContrastUID},
    JsonMember{"printContrastMix", &SFParams::printContrastMix},
    JsonMember{"printGamutFlag", &SFParams::printGamutFlag},
    JsonMember{"printGamutUID", &SFParams::printGamutUID},
    JsonMember{"printGamutMix", &SFParams::printGamutMix},
    JsonMember{"postProcessFlag", &SFParams::postProcessFlag},
    JsonMember{"postProcessUID", &SFParams::postProcessUID},
    JsonMember{"postProcessMix", &SFParams::postProcessMix},
    JsonMember{"globalFlag", &SFParams::globalFlag},
    JsonMember{"global", &SFParams::global},
};

} // namespace

void to_json(nlohmann::json &j, const SFParams &value)
{
    writeJsonMembers(j, value, kMembers);
}

void from_json(const nlohmann::json &j, SFParams &value)
{
    readJsonMembers(j, value, kMembers);
}

} // namespace vexa
