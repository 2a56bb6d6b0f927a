#include "sources/LUTResolution.h"

#include "shared/BundleResources.h"
#include "shared/ImageContainer.h"
#include "shared/LUTCache.h"
#include "shared/LUTNameTables.h"
#include "Spdlog/Format.h"

namespace {

const char *kindName(ELUTType type)
{
    return type == LUT1D ? "1D" : "3D";
}

// A slot whose kernel stage reads a table of the other kind would read far
// outside it: such a LUT fails the render like one that does not load.
void resolveLut(const std::string &path, ELUTType kind, const float *&table, std::uint32_t &size)
{
    const LUTLoader *loader = getCachedLUT(path);
    if (loader->getLUTType() != kind)
        failWithFatalStatus(fmt::format("LUT {} is {} where a {} LUT is needed", path,
                                        kindName(loader->getLUTType()), kindName(kind)));
    table = loader->getPtr();
    size = loader->getDimensions();
}

void resolveLutWhen(bool condition, const std::string &path, ELUTType kind, const float *&table,
                    std::uint32_t &size)
{
    if (condition && !path.empty())
        resolveLut(path, kind, table, size);
}

std::string gamutLimitEntry(const LUT &row)
{
    return "GAMUT LIMIT/" + row.file.string() + ".cube";
}

// Our PNGs run from the top like every PNG; flipped, their first row lands
// at the top of an OpenFX frame, which counts rows from the bottom.
void resolveImage(std::string_view fileName, int width, int height, const std::uint8_t *&pixels,
                  std::uint32_t &size)
{
    const Image *image = ImageContainer::getInstance().getImage(std::string(fileName), width, height, true);
    pixels = image->getImageData();
    size = image->getImageSize();
}

} // namespace

void resolveTablesAndImages(const PluginParams &p, int width, int height, RenderParams &out)
{
    resolveLutWhen(true, p.idtPath, LUT3D, out.idtLut, out.idtLutDim);
    resolveLutWhen(p.contrastEnabled, p.contrastPath, LUT1D, out.contrastLut, out.contrastLutDim);
    resolveLutWhen(p.negativeEnabled, p.negativePath, LUT3D, out.negativeLut, out.negativeLutDim);
    resolveLutWhen(p.printEnabled, p.printPath, LUT3D, out.printLut, out.printLutDim);
    resolveLutWhen(true, p.outputPath, LUT3D, out.outputLut, out.outputLutDim);
    if (p.gamutREnabled)
        resolveLut(gamutLimitEntry(g_gamutRLUT), LUT3D, out.gamutLutR, out.gamutLutRDim);
    if (p.gamutGEnabled)
        resolveLut(gamutLimitEntry(g_gamutGLUT), LUT3D, out.gamutLutG, out.gamutLutGDim);
    if (p.gamutBEnabled)
        resolveLut(gamutLimitEntry(g_gamutBLUT), LUT3D, out.gamutLutB, out.gamutLutBDim);
    // An empty catalogue leaves the post-process choice without a path.
    resolveLutWhen(p.postProcessEnabled, p.postProcessPath, LUT3D, out.postProcessLut, out.postProcessLutDim);
    if (p.testVDLUT)
        resolveLut("VD/" + g_paletteVDTestLUT.file.string() + ".cube", LUT3D, out.zonesLut, out.zonesLutDim);

    if (p.testVDLUT && p.testVDOverlay)
        resolveImage(vdOverlayFile, width, height, out.guideImage, out.guideImageSize);
    if (p.testRamp)
        resolveImage(testLightRampFile, width, height, out.testImage, out.testImageSize);
    else if (p.testSat)
        resolveImage(testSatRampFile, width, height, out.testImage, out.testImageSize);
    else if (p.testTone)
        resolveImage(testToneMapFile, width, height, out.testImage, out.testImageSize);
}
