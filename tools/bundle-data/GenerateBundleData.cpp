// Writes one piece of the bundle's generated data: a gamut-limit or zones
// .cube, or a test or guide PNG.
//
//   shadeforge-bundle-data <kind> <output file>

#include "GamutLimit.h"
#include "TestImages.h"
#include "Zones.h"

#include "shared/LUTLoader.h"

#include <lodepng.h>

#include <functional>
#include <iostream>
#include <map>
#include <string>

namespace {

// 33 points per axis, so bakeLattice steps by 1/32 and writes 33³ RGB triples.
constexpr std::uint32_t kLatticeSize = 33;
constexpr std::uint32_t kImageWidth = 1920;
constexpr std::uint32_t kImageHeight = 1080;

// Samples colourAt over the lattice in .cube order and hands the floats to LUTLoader as a 3D
// table; returns whether saving succeeded.
bool writeCube(const std::string &path, const std::function<Rgb(Rgb)> &colourAt)
{
    return LUTLoader::save(path, bakeLattice(kLatticeSize, colourAt), kLatticeSize, LUT3D);
}

bool writeGamutLimit(const std::string &path, Primary primary)
{
    return writeCube(path, [primary](Rgb colour) { return gamutLimit(primary, colour); });
}

// Every PNG is made at 1920×1080 as 8-bit RGBA; a lodepng error code is turned into text on stderr
// and false.
bool writePng(const std::string &path, RgbaImage (*make)(std::uint32_t, std::uint32_t))
{
    const RgbaImage image = make(kImageWidth, kImageHeight);
    const unsigned error = lodepng::encode(path, image.pixels, image.width, image.height);
    if (error != 0)
        std::cerr << "Cannot write " << path << ": " << lodepng_error_text(error) << '\n';
    return error == 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Maps each kind name to its writer; being a std::map, the usage line lists the kinds in
    // alphabetical order.
    const std::map<std::string, std::function<bool(const std::string &)>> writers{
        {"gamut-red", [](const std::string &path) { return writeGamutLimit(path, Primary::Red); }},
        {"gamut-green", [](const std::string &path) { return writeGamutLimit(path, Primary::Green); }},
        {"gamut-blue", [](const std::string &path) { return writeGamutLimit(path, Primary::Blue); }},
        {"zones", [](const std::string &path) { return writeCube(path, zoneColour); }},
        {"lightness-ramp", [](const std::string &path) { return writePng(path, lightnessRamp); }},
        {"saturation-ramp", [](const std::string &path) { return writePng(path, saturationRamp); }},
        {"tone-map", [](const std::string &path) { return writePng(path, toneMap); }},
        {"zone-guide", [](const std::string &path) { return writePng(path, zoneGuide); }},
    };

    // Anything but exactly a kind and a path, or an unknown kind, ends with the usage text and
    // status 2.
    const auto writer = argc == 3 ? writers.find(argv[1]) : writers.end();
    if (writer == writers.end()) {
        std::cerr << "usage: shadeforge-bundle-data <kind> <output file>\nkinds:";
        for (const auto &entry : writers)
            std::cerr << ' ' << entry.first;
        std::cerr << '\n';
        return 2;
    }
    // Status 1 when the chosen writer fails.
    return writer->second(argv[2]) ? 0 : 1;
}
