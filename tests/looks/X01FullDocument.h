/*
 * Builds the one document that the round-trip test writes, reads and compares, setting each member
 * by plain assignment. lutOf gives each LUT decoded entries and compressed bytes that agree, so
 * the reread LUTs can be compared field by field.
 */
#pragma once

// A look document with every stored field away from its default, each with
// its own value that five significant digits hold exactly, inside the ranges
// that reading clamps to.

#include "Shared/X01Doc.h"

#include "X01TestDocuments.h"

namespace x01test {

// Sets the entries and their compressed form together, with dimensions 3 and size 2 for each LUT
// it builds, so decoding compressedData gives back lutData.
inline vexa::X01CompressedLUT lutOf(const std::vector<glm::vec3> &entries, vexa::CompressionAlgorithm algorithm)
{
    vexa::X01CompressedLUT lut;
    lut.lutData = entries;
    lut.compressedData = compressed(algorithm, entryBytes(entries));
    lut.dimensions = 3;
    lut.size = 2;
    lut.algorithm = algorithm;
    return lut;
}

inline vexa::X01Doc everyFieldSet()
{
    vexa::X01Doc doc;
    doc.mwsf = true;
    doc.name = "Dusk & <Dawn>";
    doc.uid = "6f1c2d3e-4a5b-4c6d-8e7f-0123456789ab";
    doc.hostInfo = "Host 1";
    doc.arw = true;
    doc.note = "first line\n  second line";
    doc.intent = vexa::X01DocIntent::Reference;
    doc.tags = {"t1", "t 2"};
    doc.categories = {"c1"};
    // Each parameter gets its own value (offsets 0.011 to 0.016, lift 0.021 to 0.027, and so on),
    // so a value read back under the wrong tag changes the comparison.
    vexa::SFParams &p = doc.params;
    p.preProcessFlag = true;
    p.preProcessMix = 0.25;
    p.crunchFlag = true;
    p.crunchAmount = 0.375;
    p.modifiersFlag = true;
    p.cdl.plValue.rgb = {0.011f, 0.012f, 0.013f};
    p.cdl.plValue.cmy = {0.014f, 0.015f, 0.016f};
    p.liftMaster = 0.021;
    p.liftOffsets.rgb = {0.022f, 0.023f, 0.024f};
    p.liftOffsets.cmy = {0.025f, 0.026f, 0.027f};
    p.gammaMaster = 0.031;
    p.gammaOffsets.rgb = {0.032f, 0.033f, 0.034f};
    p.gammaOffsets.cmy = {0.035f, 0.036f, 0.037f};
    p.gainMaster = 0.041;
    p.gainOffsets.rgb = {0.042f, 0.043f, 0.044f};
    p.gainOffsets.cmy = {0.045f, 0.046f, 0.047f};
    p.exposureFlag = true;
    p.cdl.plValue.luma = 0.051;
    p.contrastFlag = true;
    p.cdl.contrast = 1.25;
    p.cdl.pivot = 0.45;
    p.pivotFlag = true;
    p.tempFlag = true;
    p.temp = -123.5;
    p.pushPullFlag = true;
    p.pushPull = 2.5;
    p.subtractiveFlag = true;
    p.subtractiveC = 0.75;
    p.subtractiveM = 1.25;
    p.subtractiveY = 1.375;
    p.satFlag = true;
    p.sat = -0.625;
    p.negativeFlag = true;
    p.negativeGamutUID = "n-uid";
    p.negativeGamutMix = 0.125;
    p.printContrastFlag = true;
    p.printContrastUID = "pc-uid";
    p.printContrastMix = 0.875;
    p.printGamutFlag = true;
    p.printGamutUID = "pg-uid";
    p.printGamutMix = 0.0625;
    p.postProcessFlag = true;
    p.postProcessUID = "pp-uid";
    p.postProcessMix = 0.9375;
    p.globalFlag = true;
    p.global = 0.8125;
    p.preProcessUID = doc.uid; // what reading a pre-process LUT sets
    doc.albumCover.emplace();
    // Byte values wrap modulo 256, so i = 37 gives 259, which is stored as 3.
    for (int i = 0; i < 200; ++i)
        doc.albumCover->push_back(std::uint8_t(i * 7));
    // The main LUT holds the inverse of the identity entries and uses a different algorithm from
    // the pre-process LUT, so a swap of the two would be caught.
    std::vector<glm::vec3> inverted = identityEntries();
    for (glm::vec3 &entry : inverted)
        entry = glm::vec3(1.0f) - entry;
    doc.preProcessLut.value = lutOf(identityEntries(), vexa::CompressionAlgorithm::LZMA);
    doc.lut.value = lutOf(inverted, vexa::CompressionAlgorithm::Zlib);
    doc.isFav = true;
    doc.isLocked = false;
    doc.isImported = true;
    doc.library = "lib";
    doc.sfBlend = 0.3125f;
    doc.projectOwner = "owner";
    doc.projectName = "project";
    doc.projectVisibleToOther = true;
    doc.reference = "ref";
    return doc;
}

} // namespace x01test
