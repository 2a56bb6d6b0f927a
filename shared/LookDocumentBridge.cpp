// The LUTLoader operations that connect the effect to look documents: the
// LUT a document carries, and its parameter set read into or written from a
// parameter snapshot. The document keeps the grade in its own scales (offsets
// around 0 with separate RGB and CMY parts); the conversions below map them
// onto the effect's control ranges.

#include "shared/LUTLoader.h"
#include "shared/LutLimits.h"

#include "Shared/X01Doc.h"
#include "shared/Logger.h"
#include "shared/LookDocumentRead.h"
#include "sources/PluginParams.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

constexpr const char *kHostInfo = "Created with Shadeforge 3.1.0";

// The lowest gamma the controls offer, in the single precision they hold it.
constexpr float kMinimumGamma = 0.1f;
constexpr float kMinimumPushPull = 0.01f;
constexpr double kMaximumTemperature = 1500.0;
constexpr double kMaximumCmy = 1.5;

float clampTo(double value, double low, double high)
{
    return static_cast<float>(std::clamp(value, low, high));
}

// A wheel's channel as the sum of its RGB part and the two CMY parts that
// act on it (magenta and yellow on red, cyan and yellow on green, cyan and
// magenta on blue), in single precision from left to right.
struct ChannelSums {
    float red, green, blue;
};

ChannelSums channelSums(const vexa::PrinterLightsValue &value)
{
    return {value.rgb.r + value.cmy.g + value.cmy.b, value.rgb.g + value.cmy.r + value.cmy.b,
            value.rgb.b + value.cmy.r + value.cmy.g};
}

// −1 … 0 maps linearly onto 0.1 … 1, 0 … 1 onto 1 … 2.
float gammaIn(double offset)
{
    if (offset < 0.0)
        return offset < -1.0 ? kMinimumGamma : static_cast<float>((offset + 1.0) * 0.9 + 0.1);
    if (offset > 0.0)
        return offset > 1.0 ? 2.0f : static_cast<float>(offset + 1.0);
    return 1.0f;
}

// −1 … 1 maps onto 0 … 2.
float gainIn(double offset)
{
    if (offset < -1.0)
        return 0.0f;
    if (offset > 1.0)
        return 2.0f;
    return static_cast<float>((offset + 1.0) * 2.0 * 0.5 + 0.0);
}

double gammaOut(float control)
{
    if (control < 1.0f)
        return (static_cast<double>(std::max(control, kMinimumGamma)) - double{kMinimumGamma}) / 0.9 - 1.0;
    if (control > 1.0f)
        return static_cast<double>(std::min(control, 2.0f)) - 1.0;
    return 0.0;
}

double gainOut(float control)
{
    return static_cast<double>(control) * 2.0 * 0.5 - 1.0;
}

// A wheel's offsets with only the RGB part set.
vexa::PrinterLightsValue rgbOffsets(double luma, float red, float green, float blue)
{
    vexa::PrinterLightsValue value;
    value.luma = luma;
    value.rgb = {red, green, blue};
    return value;
}

vexa::PrinterLightsValue convertedOffsets(double (*convert)(float), float red, float green, float blue)
{
    return rgbOffsets(0.0, static_cast<float>(convert(red)), static_cast<float>(convert(green)),
                      static_cast<float>(convert(blue)));
}

// A LUT choice travels by uid with its mix and flag; the document always
// carries the uid, empty when nothing is chosen.
void importLutChoice(const std::optional<std::string> &uid, double mix, bool flag, std::string &uidOut,
                     float &intensityOut, bool &enabledOut)
{
    uidOut = uid.value_or("");
    intensityOut = clampTo(mix, 0.0, 1.0);
    enabledOut = flag;
}

void exportLutChoice(const std::string &uid, float intensity, bool enabled, std::optional<std::string> &uidOut,
                     double &mixOut, bool &flagOut)
{
    uidOut = uid;
    mixOut = intensity;
    flagOut = enabled;
}

// The document's number reader takes "nan" as a number; such a value leaves
// its control where a document without it would put it, instead of reaching
// the render.
template <typename Number> void replaceNaN(Number &value, Number fallback)
{
    if (std::isnan(value))
        value = fallback;
}

void replaceNaN(vexa::PrinterLightsValue &value, const vexa::PrinterLightsValue &fallback)
{
    replaceNaN(value.luma, fallback.luma);
    for (int i = 0; i < 3; ++i) {
        replaceNaN(value.rgb[i], fallback.rgb[i]);
        replaceNaN(value.cmy[i], fallback.cmy[i]);
    }
}

vexa::SFParams withoutNaN(vexa::SFParams sf)
{
    const vexa::SFParams fallback;
    for (auto member : {&vexa::SFParams::crunchAmount, &vexa::SFParams::liftMaster, &vexa::SFParams::gammaMaster,
                        &vexa::SFParams::gainMaster, &vexa::SFParams::temp, &vexa::SFParams::pushPull,
                        &vexa::SFParams::subtractiveC, &vexa::SFParams::subtractiveM, &vexa::SFParams::subtractiveY,
                        &vexa::SFParams::sat, &vexa::SFParams::negativeGamutMix, &vexa::SFParams::printContrastMix,
                        &vexa::SFParams::printGamutMix, &vexa::SFParams::postProcessMix, &vexa::SFParams::global})
        replaceNaN(sf.*member, fallback.*member);
    for (auto member : {&vexa::SFParams::liftOffsets, &vexa::SFParams::gammaOffsets, &vexa::SFParams::gainOffsets})
        replaceNaN(sf.*member, fallback.*member);
    replaceNaN(sf.cdl.contrast, fallback.cdl.contrast);
    replaceNaN(sf.cdl.pivot, fallback.cdl.pivot);
    replaceNaN(sf.cdl.plValue, fallback.cdl.plValue);
    return sf;
}

void importSnapshot(const vexa::X01Doc &doc, PluginParams &p)
{
    const vexa::SFParams sf = withoutNaN(doc.sfParams());
    p.lookName = doc.name;
    p.crunchAmount = static_cast<float>(sf.crunchAmount);
    p.crunchEnabled = sf.crunchFlag;

    const ChannelSums lift = channelSums(sf.liftOffsets);
    p.liftMaster = clampTo(sf.liftMaster, -1.0, 1.0);
    p.liftR = clampTo(lift.red, -1.0, 1.0);
    p.liftG = clampTo(lift.green, -1.0, 1.0);
    p.liftB = clampTo(lift.blue, -1.0, 1.0);
    p.liftEnabled = sf.modifiersFlag;

    const ChannelSums gamma = channelSums(sf.gammaOffsets);
    p.gammaMaster = gammaIn(sf.gammaMaster);
    p.gammaR = gammaIn(gamma.red);
    p.gammaG = gammaIn(gamma.green);
    p.gammaB = gammaIn(gamma.blue);
    p.gammaEnabled = sf.modifiersFlag;

    // Contrast has no control of its own: it folds into the gain master.
    const double gainMaster =
        sf.contrastFlag ? sf.gainMaster + std::tan(std::numbers::pi * sf.cdl.contrast * 0.25) : sf.gainMaster;
    const ChannelSums gain = channelSums(sf.gainOffsets);
    p.gainMaster = gainIn(static_cast<float>(gainMaster));
    p.gainR = gainIn(gain.red);
    p.gainG = gainIn(gain.green);
    p.gainB = gainIn(gain.blue);
    p.gainEnabled = sf.modifiersFlag;

    // Nor has the pivot: it shifts the printer-light master by what the gain
    // master moved.
    const double pivotShift = sf.pivotFlag ? (1.0f - p.gainMaster) * sf.cdl.pivot : 0.0;
    const ChannelSums lights = channelSums(sf.cdl.plValue);
    p.printerLightMaster = clampTo(sf.cdl.plValue.luma + pivotShift, -1.0, 1.0);
    p.printerLightR = clampTo(lights.red, -1.0, 1.0);
    p.printerLightG = clampTo(lights.green, -1.0, 1.0);
    p.printerLightB = clampTo(lights.blue, -1.0, 1.0);
    p.printerLightsEnabled = sf.exposureFlag;

    p.temperature = clampTo(sf.temp, -kMaximumTemperature, kMaximumTemperature);
    p.temperatureEnabled = sf.tempFlag;
    p.pushPull = clampTo(sf.pushPull, 0.0, 2.0);
    p.pushPullEnabled = sf.pushPullFlag;
    // The import action sets the amount itself.
    p.cmyAmount = 0.0f;
    p.cmyC = clampTo(sf.subtractiveC, 0.0, kMaximumCmy);
    p.cmyM = clampTo(sf.subtractiveM, 0.0, kMaximumCmy);
    p.cmyY = clampTo(sf.subtractiveY, 0.0, kMaximumCmy);
    p.cmyEnabled = sf.subtractiveFlag;
    p.saturation = clampTo(sf.sat, -1.0, 1.0);
    p.saturationEnabled = sf.satFlag;

    importLutChoice(sf.negativeGamutUID, sf.negativeGamutMix, sf.negativeFlag, p.negativeUID, p.negativeIntensity,
                    p.negativeEnabled);
    importLutChoice(sf.printContrastUID, sf.printContrastMix, sf.printContrastFlag, p.contrastUID,
                    p.contrastIntensity, p.contrastEnabled);
    importLutChoice(sf.printGamutUID, sf.printGamutMix, sf.printGamutFlag, p.printUID, p.printIntensity,
                    p.printEnabled);
    importLutChoice(sf.postProcessUID, sf.postProcessMix, sf.postProcessFlag, p.postProcessUID,
                    p.postProcessIntensity, p.postProcessEnabled);
    p.globalBlend = clampTo(sf.global, 0.0, 1.0);
    p.globalBlendEnabled = sf.globalFlag;
}

// Starts from the identity set, whose pre-process, contrast, pivot and CDL
// wheels the export leaves as they are.
vexa::SFParams exportedSet(const PluginParams &p)
{
    vexa::SFParams sf;
    sf.crunchFlag = p.crunchEnabled;
    sf.crunchAmount = p.crunchAmount;
    sf.exposureFlag = p.printerLightsEnabled;
    sf.modifiersFlag = p.liftEnabled || p.gammaEnabled || p.gainEnabled;

    sf.liftOffsets = rgbOffsets(0.0, p.liftR, p.liftG, p.liftB);
    sf.liftMaster = p.liftMaster;
    sf.gammaOffsets = convertedOffsets(gammaOut, p.gammaR, p.gammaG, p.gammaB);
    sf.gammaMaster = gammaOut(p.gammaMaster);
    sf.gainOffsets = convertedOffsets(gainOut, p.gainR, p.gainG, p.gainB);
    sf.gainMaster = gainOut(p.gainMaster);

    sf.cdl.plValue = rgbOffsets(p.printerLightMaster, p.printerLightR, p.printerLightG, p.printerLightB);

    sf.tempFlag = p.temperatureEnabled;
    sf.temp = p.temperature;
    sf.pushPullFlag = p.pushPullEnabled;
    sf.pushPull = std::clamp(p.pushPull, kMinimumPushPull, 3.0f);
    sf.subtractiveFlag = p.cmyEnabled;
    sf.subtractiveC = std::clamp(p.cmyC * p.cmyAmount, 0.0f, 1.5f);
    sf.subtractiveM = std::clamp(p.cmyM * p.cmyAmount, 0.0f, 1.5f);
    sf.subtractiveY = std::clamp(p.cmyY * p.cmyAmount, 0.0f, 1.5f);
    sf.satFlag = p.saturationEnabled;
    sf.sat = p.saturation;

    exportLutChoice(p.negativeUID, p.negativeIntensity, p.negativeEnabled, sf.negativeGamutUID, sf.negativeGamutMix,
                    sf.negativeFlag);
    exportLutChoice(p.contrastUID, p.contrastIntensity, p.contrastEnabled, sf.printContrastUID, sf.printContrastMix,
                    sf.printContrastFlag);
    exportLutChoice(p.printUID, p.printIntensity, p.printEnabled, sf.printGamutUID, sf.printGamutMix,
                    sf.printGamutFlag);
    exportLutChoice(p.postProcessUID, p.postProcessIntensity, p.postProcessEnabled, sf.postProcessUID,
                    sf.postProcessMix, sf.postProcessFlag);
    sf.globalFlag = p.globalBlendEnabled;
    sf.global = p.globalBlend;
    return sf;
}

} // namespace

bool LUTLoader::loadX01(std::filesystem::path path)
{
    m_data.clear();
    m_dims = 0;
    m_type = LUT3D;

    std::optional<vexa::X01Doc> doc = readLookDocument(path, path);
    if (!doc)
        return false;
    const std::optional<vexa::X01CompressedLUT> &lut = doc->compressedLUT();
    if (!lut)
        return false;
    m_uid = doc->uid;

    const bool is3D = lut->dimensions == 3;
    if (!is3D && lut->dimensions != 1)
        return false;
    // The size comes from the document: bounded before it decides an
    // allocation, and only as many entries as the data holds.
    const std::uint64_t size = lut->size < 0 ? 0 : static_cast<std::uint64_t>(lut->size);
    if (size == 0 || size > (is3D ? kMax3DDocumentSize : kMax1DDocumentSize)) {
        SPDLOG_LOGGER_ERROR(glLog::GetLogger(), "LUT size {} of {} is out of range", lut->size, path.string());
        return false;
    }
    const std::uint64_t entries = is3D ? size * size * size : size;
    if (lut->lutData.size() < entries) {
        SPDLOG_LOGGER_ERROR(glLog::GetLogger(), "LUT of {} holds {} entries where its size needs {}", path.string(),
                            lut->lutData.size(), entries);
        return false;
    }

    m_type = is3D ? LUT3D : LUT1D;
    m_dims = static_cast<std::uint32_t>(size);
    m_data.resize(3 * entries);
    for (std::uint64_t entry = 0; entry < entries; ++entry) {
        m_data[3 * entry] = lut->lutData[entry].r;
        m_data[3 * entry + 1] = lut->lutData[entry].g;
        m_data[3 * entry + 2] = lut->lutData[entry].b;
    }
    return true;
}

bool LUTLoader::importX01(const std::string &path, PluginParams &params)
{
    const std::optional<vexa::X01Doc> doc = readLookDocument(path, path);
    if (!doc)
        return false;
    importSnapshot(*doc, params);
    return true;
}

bool LUTLoader::exportX01(const std::string &path, const PluginParams &params, const std::string &name,
                          const std::string &note, const std::string &categories, const std::string &tags)
{
    vexa::X01Doc doc;
    doc.setTagsFromTokenString(tags);
    doc.setCategoriesFromTokenString(categories);
    doc.name = name;
    doc.note = note;
    doc.hostInfo = kHostInfo;
    doc.intent = vexa::X01DocIntent::Grade;
    doc.mwsf = true;
    doc.setSFParams(exportedSet(params));
    doc.exportToFile(path);
    return true;
}
