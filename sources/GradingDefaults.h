#pragma once

// Neutral values of the grading controls: the parameters' defaults, the
// reset values and what the identity test compares against.

namespace TintoraBeta2 {

inline constexpr double g_gamutRDef = 100;
inline constexpr double g_gamutGDef = 100;
inline constexpr double g_gamutBDef = 100;
inline constexpr double g_gammaDef = 1;
inline constexpr double g_gainDef = 1;
inline constexpr double g_cmyDef = 1;
inline constexpr double g_liftDef = 0;
inline constexpr double g_tempDef = 0;
inline constexpr double g_satDef = 0;
inline constexpr double g_postProcessDef = 0;

} // namespace TintoraBeta2
