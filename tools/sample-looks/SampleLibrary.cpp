/*
 * Builds the sample look library from a fixed catalogue in which each look pairs a colour formula
 * with a folder, a lattice or curve size and a codec. sampleLooks supplies the catalogue. entries
 * samples each formula into LUT entries, and writeLook compresses them and exports one .x01
 * document. writeSampleLibrary first creates every folder, then writes all looks on parallel
 * tasks. The looks share nothing but the output folder tree, which is why the folders are made
 * before any task starts.
 */
#include "SampleLibrary.h"

#include "LookFormulas.h"

#include "Shared/X01Doc.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using vexa::CompressionAlgorithm;

namespace {

// The output profile the effect chooses by default.
constexpr const char *kRec709UID = "88181F53-F403-41D6-BC80-D199E01D0C62";

// One catalogue entry: where the look is written, how it is sampled and compressed, and the
// formula that maps an input colour to a display value.
struct SampleLook {
    std::string folder;
    std::string name;
    std::string category; // first entry of CATS; empty for none
    int dimensions;       // 3: a size^3 lattice; 1: size entries of a curve over grey
    int size;
    CompressionAlgorithm codec;
    std::function<Rgb(const Rgb &)> colour;
    std::string uid; // empty: derived from the name
};

// Stable across builds, so tests and saved projects can name a sample look
// by uid: two FNV-1a hashes of the name in the layout of a UUID.
std::string uidForName(const std::string &name)
{
    // FNV-1a over the name's bytes: each byte is XORed in, then the value is multiplied by the
    // 64-bit FNV prime, wrapping modulo 2^64. The seed is a parameter so one loop yields both
    // halves.
    const auto hash = [&name](std::uint64_t value) {
        for (const unsigned char c : name)
            value = (value ^ c) * 0x100000001b3ull;
        return value;
    };
    // high starts from the standard 64-bit FNV offset basis; low starts from the same constant
    // with its 32-bit halves swapped.
    const std::uint64_t high = hash(0xcbf29ce484222325ull);
    const std::uint64_t low = hash(0x84222325cbf29ce4ull);
    // The buffer holds 36 characters of 8-4-4-4-12 uppercase hex plus the terminator. The first
    // three groups are high's top 32, middle 16 and bottom 16 bits; the last two are low's top 16
    // and bottom 48 bits.
    char text[37];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                  static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
    return text;
}

// Each channel gets its own print contrast strength; on the grey inputs of a 1-D curve, this is
// what makes the channels' tone curves differ.
Rgb curve(float strengthR, float strengthG, float strengthB, const Rgb &in)
{
    return Rgb{printContrast(in.r, strengthR), printContrast(in.g, strengthG), printContrast(in.b, strengthB)};
}

Grade stock(std::array<std::array<float, 3>, 3> crosstalk, Rgb gamma, Rgb lift, float contrast, float saturation)
{
    return Grade{crosstalk, gamma, lift, contrast, saturation};
}

// The lambda holds its own copy of grade, so the returned function stays valid after the temporary
// built by stock is gone.
std::function<Rgb(const Rgb &)> graded(Grade grade)
{
    return [grade](const Rgb &in) { return applyGrade(grade, in); };
}

// Every codec a look document knows, the lattice sizes 17, 33 and 65 and
// 1-D curves; XZ only on the smaller lattices, since a 65^3 XZ takes
// seconds on every build.
std::vector<SampleLook> sampleLooks()
{
    const auto lz4 = CompressionAlgorithm::LZ4;
    const auto xz = CompressionAlgorithm::LZMA;
    const auto deflate = CompressionAlgorithm::Zlib;
    // Entries follow SampleLook's field order. Only REC709 carries an explicit uid; every other
    // uid comes from the name, so renaming a look changes both its file name and its uid.
    return {
        {"IDT", "ARRI Log C", "", 3, 33, lz4, logC3ToRec709, ""},
        {"ODT", "REC709", "", 3, 65, lz4, sceneToRec709, kRec709UID},
        {"ODT", "sRGB", "", 3, 17, deflate, sceneToSrgb, ""},
        {"shadeforge_contrast", "KODAK 2383", "", 1, 1024, deflate,
         [](const Rgb &in) { return curve(7.0f, 6.5f, 6.0f, in); }, ""},
        {"shadeforge_contrast", "FUJI 3510", "", 1, 1024, xz,
         [](const Rgb &in) { return curve(5.5f, 6.0f, 6.5f, in); }, ""},
        {"shadeforge_contrast", "L1", "", 1, 256, lz4, [](const Rgb &in) { return curve(3.0f, 3.0f, 3.0f, in); }, ""},
        {"shadeforge_negative_gamut", "Kodak 5219 Vision 3 500T", "Negative", 3, 33, xz,
         graded(stock({{{0.92f, 0.06f, 0.02f}, {0.04f, 0.90f, 0.06f}, {0.02f, 0.10f, 0.88f}}}, {0.95f, 1.0f, 1.08f},
                      {0.02f, 0.01f, 0.0f}, 2.0f, 0.9f)),
         ""},
        {"shadeforge_negative_gamut", "Fuji Eterna 8553 Negative", "Negative", 3, 33, deflate,
         graded(stock({{{0.90f, 0.08f, 0.02f}, {0.03f, 0.94f, 0.03f}, {0.01f, 0.06f, 0.93f}}}, {1.05f, 0.97f, 0.98f},
                      {0.0f, 0.015f, 0.02f}, 1.5f, 0.8f)),
         ""},
        {"shadeforge_negative_gamut", "Major A", "Major", 3, 33, lz4,
         graded(stock({{{1.0f, 0.0f, 0.0f}, {0.05f, 0.95f, 0.0f}, {0.0f, 0.05f, 0.95f}}}, {0.9f, 0.95f, 1.0f},
                      {0.0f, 0.0f, 0.03f}, 3.0f, 1.15f)),
         ""},
        {"shadeforge_negative_gamut", "Minor C", "Minor", 3, 17, deflate,
         graded(stock({{{0.85f, 0.10f, 0.05f}, {0.05f, 0.85f, 0.10f}, {0.05f, 0.10f, 0.85f}}}, {1.1f, 1.05f, 1.0f},
                      {0.03f, 0.03f, 0.04f}, 1.0f, 0.7f)),
         ""},
        {"shadeforge_negative_gamut", "Kodak Portra 400", "Lumarin", 3, 33, lz4,
         graded(stock({{{0.95f, 0.05f, 0.0f}, {0.02f, 0.96f, 0.02f}, {0.0f, 0.06f, 0.94f}}}, {0.92f, 0.96f, 1.04f},
                      {0.02f, 0.015f, 0.01f}, 1.2f, 0.95f)),
         ""},
        {"shadeforge_negative_gamut", "Belarin Soft", "Belarin", 3, 17, xz,
         graded(stock({{{0.9f, 0.05f, 0.05f}, {0.05f, 0.9f, 0.05f}, {0.05f, 0.05f, 0.9f}}}, {1.0f, 1.0f, 1.0f},
                      {0.04f, 0.04f, 0.04f}, 0.5f, 0.85f)),
         ""},
        {"shadeforge_print_gamut", "Kodak Vision Color Print 2383", "", 3, 33, xz,
         graded(stock({{{1.08f, -0.05f, -0.03f}, {-0.03f, 1.06f, -0.03f}, {-0.02f, -0.06f, 1.08f}}},
                      {1.1f, 1.05f, 0.98f}, {0.0f, 0.0f, 0.01f}, 4.0f, 1.05f)),
         ""},
        {"shadeforge_print_gamut", "Fuji CP 3510", "", 3, 65, deflate,
         graded(stock({{{1.04f, -0.02f, -0.02f}, {-0.04f, 1.08f, -0.04f}, {-0.02f, -0.03f, 1.05f}}},
                      {1.02f, 1.0f, 1.06f}, {0.0f, 0.01f, 0.0f}, 3.5f, 1.1f)),
         ""},
        {"shadeforge_postprocess", "FPE", "", 3, 17, xz,
         graded(stock({{{0.97f, 0.03f, 0.0f}, {0.0f, 0.98f, 0.02f}, {0.0f, 0.04f, 0.96f}}}, {1.05f, 1.0f, 0.95f},
                      {0.0f, 0.01f, 0.02f}, 2.5f, 0.9f)),
         ""},
        {"shadeforge_postprocess", "ENR", "", 3, 17, deflate,
         graded(stock({{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {1.1f, 1.1f, 1.1f}, {0, 0, 0}, 5.0f, 0.45f)), ""},
    };
}

std::vector<glm::vec3> entries(const SampleLook &look)
{
    std::vector<glm::vec3> out;
    // A 1-D curve samples size grey inputs spaced evenly from 0 to 1 inclusive: with size 256, i =
    // 255 gives x = 255/255 = 1.
    if (look.dimensions == 1) {
        for (int i = 0; i < look.size; ++i) {
            const float x = static_cast<float>(i) / static_cast<float>(look.size - 1);
            const Rgb value = look.colour(Rgb{x, x, x});
            out.emplace_back(value.r, value.g, value.b);
        }
        return out;
    }
    // The lattice arrives as a flat float list; each consecutive triple becomes one entry, and the
    // i + 2 bound drops any trailing partial triple.
    const std::vector<float> lattice = bakeLattice(static_cast<std::uint32_t>(look.size), look.colour);
    for (std::size_t i = 0; i + 2 < lattice.size(); i += 3)
        out.emplace_back(lattice[i], lattice[i + 1], lattice[i + 2]);
    return out;
}

void writeLook(const fs::path &library, const SampleLook &look)
{
    vexa::X01Doc doc;
    doc.name = look.name;
    // An empty uid falls back to the name hash, so the same name always yields the same uid.
    doc.uid = look.uid.empty() ? uidForName(look.name) : look.uid;
    doc.intent = vexa::X01DocIntent::Lut;
    doc.note = "Shadeforge sample look";
    // A look with no category gets no categories list at all, rather than one empty entry.
    if (!look.category.empty())
        doc.categories = {look.category};
    vexa::X01CompressedLUT lut;
    lut.lutData = entries(look);
    lut.dimensions = look.dimensions;
    lut.size = look.size;
    lut.algorithm = look.codec;
    // Compression must succeed before the LUT is attached; on failure the look's name goes into
    // the exception, so the caller learns which look stopped the run.
    if (!lut.processUncompressedData())
        throw std::runtime_error("cannot compress the LUT of " + look.name);
    doc.lut.value = std::move(lut);
    doc.lut.loaded = true;
    // The destination folder must already exist; writeSampleLibrary creates it before any task
    // runs.
    doc.exportToFile(library / look.folder / (look.name + ".x01"));
}

} // namespace

void writeSampleLibrary(const fs::path &folder)
{
    const std::vector<SampleLook> looks = sampleLooks();
    // Folders are created on this thread before any task starts, because several looks share a
    // folder and the tasks would otherwise all try to create it at once.
    for (const SampleLook &look : looks)
        fs::create_directories(folder / look.folder);
    // Compressing is most of the work, and the looks are independent.
    std::vector<std::future<void>> written;
    for (const SampleLook &look : looks)
        written.push_back(std::async(std::launch::async, writeLook, folder, look));
    // get() rethrows a task's exception in catalogue order. When one throws, the remaining futures
    // are destroyed and each blocks until its task ends, so no task outlives this call.
    for (std::future<void> &look : written)
        look.get();
}
