#pragma once

#include <array>
#include <string_view>

namespace TintoraBeta2 {

// A palette of the negative stage and the script name of its stock choice.
struct NegativeParam {
    std::string_view label; // also the palette's key in g_paletteAOptionsArray
    std::string_view scriptName;
};

// In the order the stock choices are defined.
inline constexpr std::array<NegativeParam, 6> g_negativeParams{{
    {"Belarin", "colorPaletteBelarinSelections"},
    {"Major", "colorPaletteMajorSelections"},
    {"Minor", "colorPaletteMinorSelections"},
    {"Negative Stock", "colorPaletteNegativeSelections"},
    {"Negative Stock GEN 2", "colorPaletteNegativeGEN2Selections"},
    {"Photo Stock", "colorPalettePhotoStockSelections"},
}};

} // namespace TintoraBeta2
