#pragma once

#include "shared/LUT.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

// The fixed vocabulary of the LUT choices: which look names each choice
// expects from the look library. A table's name is its global's name without
// the leading underscore; that name is the table's key everywhere else.
// Row 0 of every table but the post-process one is a placeholder whose name
// contains "Select".

extern const LUT (&_g_postProcessLUT)[2];
extern const LUT (&_g_idtProfileLUTs)[39];
extern const LUT (&_g_outProfileLUTs)[21];
extern const LUT (&_g_contrastLUTs)[13];
extern const LUT (&_g_negativeLutNames)[14];
extern const LUT (&_g_negativeGEN2LutNames)[9];
extern const LUT (&_g_majorLutNames)[11];
extern const LUT (&_g_minorLutNames)[10];
extern const LUT (&_g_photoStockLutNames)[10];
extern const LUT (&_g_printLutNames)[14];

// The labels of the "Negative" choice; its catalogue table is built by the
// match instead, so only the address of this one is used.
extern const LUT (&_g_negativeOptions)[7];

struct LutTableDesc {
    const LUT *table;
    int32_t count;
    char name[36];
};

extern const std::array<LutTableDesc, 10> g_allLUTs;

// The tables are never destroyed, as a host may still read them while it
// exits, and are written as the binary is loaded. Release gives their text
// back, for the unload action, when nothing reads them; restore writes it
// again, for the load action that may follow.
void releaseLUTNameTables();
void restoreLUTNameTables();

// Archive entries that every render may need, outside the catalogue. Never
// destroyed: a render may still read them while the host process exits.
extern const LUT &g_gamutRLUT;
extern const LUT &g_gamutGLUT;
extern const LUT &g_gamutBLUT;
extern const LUT &g_paletteVDTestLUT;

// Test and overlay images of the archive folder "test_images/".
inline constexpr std::string_view testLightRampFile = "LightnesRamp.png";
inline constexpr std::string_view testSatRampFile = "SaturationRamp.png";
inline constexpr std::string_view testToneMapFile = "tonemap.png";
inline constexpr std::string_view vdOverlayFile = "vdzones.png";

// (table name, look-document category). The order breaks ties when a look
// fits several tables.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 11> g_knownCategoriesMatch{{
    {"g_outProfileLUTs", "ODT"},
    {"g_idtProfileLUTs", "IDT"},
    {"g_postProcessLUT", "shadeforge_postprocess"},
    {"g_contrastLUTs", "shadeforge_contrast"},
    {"g_negativeLutNames", "shadeforge_negative_gamut.Negative"},
    {"g_negativeGEN2LutNames", "shadeforge_negative_gamut.Negative"},
    {"g_majorLutNames", "shadeforge_negative_gamut.Major"},
    {"g_minorLutNames", "shadeforge_negative_gamut.Minor"},
    {"g_photoStockLutNames", "shadeforge_negative_gamut.Lumarin"},
    {"g_belarinNames", "shadeforge_negative_gamut.Belarin"},
    {"g_printLutNames", "shadeforge_print_gamut"},
}};
