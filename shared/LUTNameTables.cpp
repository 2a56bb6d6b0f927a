/*
 * Keeps the fixed LUT-choice vocabulary as constexpr NameRow source tables and copies them into
 * never-destroyed LUT row arrays. The rest of the program reads those rows through constinit const
 * references and through the g_allLUTs descriptors. restoreLUTNameTables rebuilds every row from
 * its source. It runs once during this file's dynamic initialization, through g_namesWritten,
 * which is defined after the row arrays so that they already exist when it runs.
 * releaseLUTNameTables empties every row's strings without moving the rows, so the references stay
 * bound across a release and a later restore. Neither call touches the four gamut and zones rows,
 * which are built once from literals.
 */
#include "shared/LUTNameTables.h"

#include "Util/NeverDestroyed.h"

#include <iterator>
#include <string>
#include <string_view>

// No built-in row carries a uid: every uid of the catalogue comes from a look
// document. The file column names a table row's archive entry; the catalogue
// match reads only the names and takes file and uid from the look instead.
// The gamut-limit (mind the capital I of the red one) and zones rows are
// loaded from the archive by their file.

// Their names fit in the strings themselves, so these rows, never destroyed,
// leave nothing on the heap when a host closes the binary.
namespace {
// Each row is name, file and an empty uid; being const, these rows are not rewritten by release or
// restore after initialization.
vexa::NeverDestroyed<const LUT> g_gamutRRow{"R_Gamut_Limit", "R_Gamut_LImit", ""};
vexa::NeverDestroyed<const LUT> g_gamutGRow{"G_Gamut_Limit", "G_Gamut_Limit", ""};
vexa::NeverDestroyed<const LUT> g_gamutBRow{"B_Gamut_Limit", "B_Gamut_Limit", ""};
vexa::NeverDestroyed<const LUT> g_zonesRow{"VD Zones", "VD_ZONES_000", ""};
} // namespace

// constinit binds each reference at compile time, so initializers in other files may take it in
// any initialization order; the row it names is usable once g_gamutRRow itself has been
// initialized.
constinit const LUT &g_gamutRLUT = g_gamutRRow.get();
constinit const LUT &g_gamutGLUT = g_gamutGRow.get();
constinit const LUT &g_gamutBLUT = g_gamutBRow.get();
constinit const LUT &g_paletteVDTestLUT = g_zonesRow.get();

namespace {

// A table row as written here; the tables themselves hold LUT rows, as the
// catalogue does.
struct NameRow {
    std::string_view name;
    // The archive entry name; it is empty for placeholder rows and for every contrast row, which
    // exist only by name.
    std::string_view file;
};

// Unlike the other tables, this one has no placeholder, so index 0 (FPE) is a real choice.
constexpr NameRow kPostProcessLUT[] = {
    {"FPE", "FPE"},
    {"ENR", "ENR"},
};

// 39 rows. The header declares _g_idtProfileLUTs as a reference to LUT[39], and the definition
// below uses std::size of this array, so adding or removing a row without changing the header
// stops the build with conflicting declarations.
constexpr NameRow kIdtProfileLUTs[] = {
    {"Select Camera", ""},
    {"ACESCCT", "ACESCCT-IDT-65"},
    {"ARRI Log C", "ARRI LOG C-IDT-65"},
    {"BMD Gen 1 3200K", "BMD GEN 1 3200K-IDT-65"},
    {"BMD Gen 1 5600k", "BMD GEN 1 5600K-IDT-65"},
    {"BMD Gen 3 3200K", "BMD GEN 3 3200K-IDT-65"},
    {"BMD Gen 3 5600k", "BMD GEN 3 5600K-IDT-65"},
    {"BMD Gen 4", "BMD GEN 4-IDT-65"},
    {"BMD GEN5 RAW", "BMD GEN5 RAW-IDT-65"},
    {"Canon Log 709", "CANON LOG 709-IDT-65"},
    {"Canon Log2 709", "CANON LOG2 709-IDT-65"},
    {"Canon Log3 709", "CANON LOG3 709-IDT-65"},
    {"CANON LOG CINEMA", "CANON LOG CINEMA-IDT-65"},
    {"CANON LOG2 CINEMA", "CANON LOG2 CINEMA-IDT-65"},
    {"CANON LOG3 CINEMA", "CANON LOG3 CINEMA-IDT-65"},
    {"DaVinci WG", "DAVINCI WG-IDT-65"},
    {"DJI DLog DGamut", "DJI DLOG DGAMUT-IDT-65"},
    {"Film Scan", "FILM SCAN-IDT-65"},
    {"FILMIC FLAT V2", "FILMIC FLAT V2-IDT-65"},
    {"FILMIC HLG V3", "FILMIC HLG V3-IDT-65"},
    {"FILMIC LOG V2", "FILMIC LOG V2-IDT-65"},
    {"FILMIC LOG V3", "FILMIC LOG V3-IDT-65"},
    {"FUJI F-LOG", "FUJI F-LOG-IDT-65"},
    {"GOPRO Protune", "GOPRO PROTUNE-IDT-65"},
    {"iPhone12 Dolby HDR", "IPHONE12 DOLBY HDR-IDT-65"},
    {"iPhone12 SDR", "IPHONE12 SDR-IDT-65"},
    {"KINE LOG3", "KINE LOG3-IDT-65"},
    {"Nikon Z6", "NIKON Z6-IDT-65"},
    {"Panasonic VLog", "PANASONIC VLOG-IDT-65"},
    {"REC 709 IDT", "REC 709 IDT-IDT-65"},
    {"REC2020 ST2084 1000 IDT", "REC2020 ST2084 1000 IDT-IDT-65"},
    {"RED IPP2 RWG LOG3G10", "RED IPP2 RWG LOG3G10-IDT-65"},
    {"RED DV RWG LOG3G10", "RED DV RWG LOG3G10-IDT-65"},
    {"RED Legacy Dragon 2 RED Log Film", "RED LEGACY DRAGON 2 RED LOG FILM-IDT-65"},
    {"SONY SLog2 SGamut", "SONY SLOG2 SGAMUT-IDT-65"},
    {"SONY SLog3 SGamut Cine", "SONY SLOG3 SGAMUT CINE-IDT-65"},
    {"sRGB", "SRGB-IDT-65"},
    {"VFX LINEAR SRGB", "VFX LINEAR SRGB-IDT-65"},
    {"Z LOG2", "Z LOG2-IDT-65"},
};

// 21 rows, tied to the header's extern bound in the same way; each file is the name with "-ODT-65"
// appended, case kept, while the IDT files above are upper-cased.
constexpr NameRow kOutProfileLUTs[] = {
    {"Select Output", ""},
    {"ACESCCT", "ACESCCT-ODT-65"},
    {"ARRI LOGC", "ARRI LOGC-ODT-65"},
    {"DaVinciWG", "DaVinciWG-ODT-65"},
    {"FILMSCAN", "FILMSCAN-ODT-65"},
    {"HDR Netfix P3D65 PQ1000", "HDR Netfix P3D65 PQ1000-ODT-65"},
    {"HDR10 REC2020 PQ1000", "HDR10 REC2020 PQ1000-ODT-65"},
    {"HLG REC2020", "HLG REC2020-ODT-65"},
    {"LINEAR sRGB", "LINEAR sRGB-ODT-65"},
    {"Apple Pro P3D65", "Apple Pro P3D65-ODT-65"},
    {"P3D65 SDR", "P3D65 SDR-ODT-65"},
    {"P3DCI NH", "P3DCI NH-ODT-65"},
    {"P3DCI", "P3DCI-ODT-65"},
    {"REC709 by Arri", "REC709 by Arri-ODT-65"},
    {"REC709 by NH", "REC709 by NH-ODT-65"},
    {"REC709 by RCM2", "REC709 by RCM2-ODT-65"},
    {"REC709", "REC709-ODT-65"},
    {"REC2100 HLG", "REC2100 HLG-ODT-65"},
    {"REC2100 PQ1000", "REC2100 PQ1000-ODT-65"},
    {"RED WG LOG3G10", "RED WG LOG3G10-ODT-65"},
    {"sRGB", "sRGB-ODT-65"},
};

constexpr NameRow kContrastLUTs[] = {
    {"Select Contrast", ""},
    {"F1", ""},
    {"F2", ""},
    {"F3", ""},
    {"F4", ""},
    {"F5", ""},
    {"FUJI 3510", ""},
    {"KODAK 2383", ""},
    {"KODAK 2393", ""},
    {"L1", ""},
    {"L2", ""},
    {"S2", ""},
    {"S3", ""},
};

// Seven labels, the last one empty; these rows are restored and released like the others but are
// left out of g_allLUTs.
constexpr NameRow kNegativeOptions[] = {
    {"None Selected", ""},
    {"Negative Stock", ""},
    {"Negative Stock GEN 2", ""},
    {"Major", ""},
    {"Minor", ""},
    {"Photo Stock", ""},
    {"", ""},
};

// Each file is the name with "_1" appended, as in the Major and Minor tables.
constexpr NameRow kNegativeLutNames[] = {
    {"Select Negative Stock", ""},
    {"Agfa XT 125", "Agfa XT 125_1"},
    {"Fuji Eterna 8543 Vivid Negative", "Fuji Eterna 8543 Vivid Negative_1"},
    {"Fuji Eterna 8553 Negative", "Fuji Eterna 8553 Negative_1"},
    {"Fuji Eterna 8583 Negative", "Fuji Eterna 8583 Negative_1"},
    {"Fuji Reala 8592 Negative", "Fuji Reala 8592 Negative_1"},
    {"Kodak 5203 Vision 3 50D", "Kodak 5203 Vision 3 50D_1"},
    {"Kodak 5207 Vision 3", "Kodak 5207 Vision 3_1"},
    {"Kodak 5213 Vision 3", "Kodak 5213 Vision 3_1"},
    {"Kodak 5219 Vision 3 500T", "Kodak 5219 Vision 3 500T_1"},
    {"Kodak 7207 Vision 3", "Kodak 7207 Vision 3_1"},
    {"Kodak 7213 Vision 3", "Kodak 7213 Vision 3_1"},
    {"Kodak Ektachrome 7294 Reversal", "Kodak Ektachrome 7294 Reversal_1"},
    {"Kodak Kodachrome 40 7268", "Kodak Kodachrome 40 7268_1"},
};

// Each file is the name upper-cased with "-2" appended.
constexpr NameRow kNegativeGEN2LutNames[] = {
    {"Select Negative GEN2 Stock", ""},
    {"AGFA XTR250", "AGFA XTR250-2"},
    {"Ektachrome 7207 250D", "EKTACHROME 7207 250D-2"},
    {"Fuji Eterna 8583 Rev2", "FUJI ETERNA 8583 REV2-2"},
    {"FUJI ETERNA 400T", "FUJI ETERNA 400T-2"},
    {"Kodak 5213 Rev2", "KODAK 5213 REV2-2"},
    {"Kodak 5219 Rev2", "KODAK 5219 REV2-2"},
    {"Kodak 5274 Rev2", "KODAK 5274 REV2-2"},
    {"Kodak 5279 rev2", "KODAK 5279 REV2-2"},
};

constexpr NameRow kMajorLutNames[] = {
    {"Select Major Stock", ""},
    {"Major G", "Major G_1"},
    {"Major G Sharp", "Major G Sharp_1"},
    {"Major F", "Major F_1"},
    {"Major E", "Major E_1"},
    {"Major D", "Major D_1"},
    {"Major C", "Major C_1"},
    {"Major C sharp", "Major C sharp_1"},
    {"Major B", "Major B_1"},
    {"Major A", "Major A_1"},
    {"Major A Sharp", "Major A Sharp_1"},
};

constexpr NameRow kMinorLutNames[] = {
    {"Select Minor Stock", ""},
    {"Minor A Sharp", "Minor A Sharp_1"},
    {"Minor A", "Minor A_1"},
    {"Minor B", "Minor B_1"},
    {"Minor C Sharp", "Minor C Sharp_1"},
    {"Minor C", "Minor C_1"},
    {"Minor D", "Minor D_1"},
    {"Minor E", "Minor E_1"},
    {"Minor F", "Minor F_1"},
    {"Minor G", "Minor G_1"},
};

// Each file is the name in lower case.
constexpr NameRow kPhotoStockLutNames[] = {
    {"Select Photo Stock", ""},
    {"Agfacolor 100", "agfacolor 100"},
    {"CineStill 50", "cinestill 50"},
    {"FUJICHROME Provia 100", "fujichrome provia 100"},
    {"FUJICHROME Velvia 100", "fujichrome velvia 100"},
    {"FUJICOLOR Superia 200", "fujicolor superia 200"},
    {"ILFORD 400", "ilford 400"},
    {"Kodak Ektar 100", "kodak ektar 100"},
    {"Kodak Gold 200", "kodak gold 200"},
    {"Kodak Portra 400", "kodak portra 400"},
};

// Each file equals its name.
constexpr NameRow kPrintLutNames[] = {
    {"Select Print Stock", ""},
    {"NH 500D Gen1", "NH 500D Gen1"},
    {"Fuji CP 3510", "Fuji CP 3510"},
    {"Fuji 8503 DI Gen2", "Fuji 8503 DI Gen2"},
    {"FUJI 3510 GEN 2", "FUJI 3510 GEN 2"},
    {"FUJI ETERNA DI JAPAN", "FUJI ETERNA DI JAPAN"},
    {"Kodak Vision Color Print 2383", "Kodak Vision Color Print 2383"},
    {"Kodak Vision Color Print 2393", "Kodak Vision Color Print 2393"},
    {"KODAK 2383 AVERAGE", "KODAK 2383 AVERAGE"},
    {"KODAK 2383 CLASSIC", "KODAK 2383 CLASSIC"},
    {"Kodak 2383 by KVL", "Kodak 2383 by KVL"},
    {"KODAK 2383 OLD SCHOOL", "KODAK 2383 OLD SCHOOL"},
    {"KODAK 2383 MODERN", "KODAK 2383 MODERN"},
    {"Kodak 2393 Gen2", "Kodak 2393 Gen2"},
};

// Never destroyed: a host may load, or read what loading made, while it
// exits. Their names do not fit in the strings themselves, so the unload
// action gives their text back and the next load writes it again.
vexa::NeverDestroyed<LUT[std::size(kPostProcessLUT)]> g_postProcessLUTRows;
// Each row array is sized by std::size of its source, so row i and source row i always exist
// together, which the shared index in restore relies on.
vexa::NeverDestroyed<LUT[std::size(kIdtProfileLUTs)]> g_idtProfileLUTsRows;
vexa::NeverDestroyed<LUT[std::size(kOutProfileLUTs)]> g_outProfileLUTsRows;
vexa::NeverDestroyed<LUT[std::size(kContrastLUTs)]> g_contrastLUTsRows;
vexa::NeverDestroyed<LUT[std::size(kNegativeOptions)]> g_negativeOptionsRows;
vexa::NeverDestroyed<LUT[std::size(kNegativeLutNames)]> g_negativeLutNamesRows;
vexa::NeverDestroyed<LUT[std::size(kNegativeGEN2LutNames)]> g_negativeGEN2LutNamesRows;
vexa::NeverDestroyed<LUT[std::size(kMajorLutNames)]> g_majorLutNamesRows;
vexa::NeverDestroyed<LUT[std::size(kMinorLutNames)]> g_minorLutNamesRows;
vexa::NeverDestroyed<LUT[std::size(kPhotoStockLutNames)]> g_photoStockLutNamesRows;
vexa::NeverDestroyed<LUT[std::size(kPrintLutNames)]> g_printLutNamesRows;

// Calls visit(rows, source) for every table.
template <typename Visit>
void forEachTable(Visit visit)
{
    // Each call passes a row array with its own source, so both arguments always have the same
    // length; the negative options table is visited too, though g_allLUTs leaves it out.
    visit(g_postProcessLUTRows.get(), kPostProcessLUT);
    visit(g_idtProfileLUTsRows.get(), kIdtProfileLUTs);
    visit(g_outProfileLUTsRows.get(), kOutProfileLUTs);
    visit(g_contrastLUTsRows.get(), kContrastLUTs);
    visit(g_negativeOptionsRows.get(), kNegativeOptions);
    visit(g_negativeLutNamesRows.get(), kNegativeLutNames);
    visit(g_negativeGEN2LutNamesRows.get(), kNegativeGEN2LutNames);
    visit(g_majorLutNamesRows.get(), kMajorLutNames);
    visit(g_minorLutNamesRows.get(), kMinorLutNames);
    visit(g_photoStockLutNamesRows.get(), kPhotoStockLutNames);
    visit(g_printLutNamesRows.get(), kPrintLutNames);
}

} // namespace

// The exported names are const views of the writable rows; only restore and release change the
// rows, through the non-const arrays. constinit binds these references before any dynamic
// initialization, and so ahead of g_namesWritten filling the rows.
constinit const LUT (&_g_postProcessLUT)[std::size(kPostProcessLUT)] = g_postProcessLUTRows.get();
constinit const LUT (&_g_idtProfileLUTs)[std::size(kIdtProfileLUTs)] = g_idtProfileLUTsRows.get();
constinit const LUT (&_g_outProfileLUTs)[std::size(kOutProfileLUTs)] = g_outProfileLUTsRows.get();
constinit const LUT (&_g_contrastLUTs)[std::size(kContrastLUTs)] = g_contrastLUTsRows.get();
constinit const LUT (&_g_negativeOptions)[std::size(kNegativeOptions)] = g_negativeOptionsRows.get();
constinit const LUT (&_g_negativeLutNames)[std::size(kNegativeLutNames)] = g_negativeLutNamesRows.get();
constinit const LUT (&_g_negativeGEN2LutNames)[std::size(kNegativeGEN2LutNames)] = g_negativeGEN2LutNamesRows.get();
constinit const LUT (&_g_majorLutNames)[std::size(kMajorLutNames)] = g_majorLutNamesRows.get();
constinit const LUT (&_g_minorLutNames)[std::size(kMinorLutNames)] = g_minorLutNamesRows.get();
constinit const LUT (&_g_photoStockLutNames)[std::size(kPhotoStockLutNames)] = g_photoStockLutNamesRows.get();
constinit const LUT (&_g_printLutNames)[std::size(kPrintLutNames)] = g_printLutNamesRows.get();

// Replaces every row with a fresh LUT from its source: the name is copied into a new std::string,
// the file comes from the source's file and the uid is empty, so any uid a row held is dropped.
// Two calls in a row leave the same contents; after a release, it writes the text back into the
// same rows at the same addresses.
void restoreLUTNameTables()
{
    forEachTable([](auto &rows, const auto &source) {
        for (std::size_t i = 0; i < std::size(rows); ++i)
            rows[i] = LUT{std::string(source[i].name), source[i].file, {}};
    });
}

// Keeps every row object in place and hands only its three strings to vexa::releaseContents, so
// the const references and the g_allLUTs pointers stay valid; the names hold their text again only
// after restoreLUTNameTables.
void releaseLUTNameTables()
{
    forEachTable([](auto &rows, const auto &) {
        for (LUT &row : rows) {
            vexa::releaseContents(row.name);
            vexa::releaseContents(row.file);
            vexa::releaseContents(row.uid);
        }
    });
}

namespace {
// Written once as the binary is loaded, for every use before a load action.
[[maybe_unused]] const bool g_namesWritten = (restoreLUTNameTables(), true);
} // namespace

// The name is the global's name without its leading underscore.
#define LUT_TABLE(name) {_##name, std::ssize(_##name), #name}

// Ten descriptors, covering every table of the header but _g_negativeOptions. For example,
// LUT_TABLE(g_idtProfileLUTs) expands to {_g_idtProfileLUTs, 39, "g_idtProfileLUTs"}. The
// stringized name must fit the 36-byte array with its terminator: it is 16 characters here and 22
// at most (g_negativeGEN2LutNames). It is the key g_knownCategoriesMatch uses. constinit holds
// because only addresses, sizes and literals go in.
constinit const std::array<LutTableDesc, 10> g_allLUTs{{
    LUT_TABLE(g_postProcessLUT),
    LUT_TABLE(g_idtProfileLUTs),
    LUT_TABLE(g_outProfileLUTs),
    LUT_TABLE(g_contrastLUTs),
    LUT_TABLE(g_negativeLutNames),
    LUT_TABLE(g_negativeGEN2LutNames),
    LUT_TABLE(g_majorLutNames),
    LUT_TABLE(g_minorLutNames),
    LUT_TABLE(g_photoStockLutNames),
    LUT_TABLE(g_printLutNames),
}};

#undef LUT_TABLE
