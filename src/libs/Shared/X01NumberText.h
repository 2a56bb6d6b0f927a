#pragma once

// Numbers as look documents hold them, independent of the process locale:
// five significant digits when written; when read, what a "C"-locale "%f"
// conversion accepts.

#include <optional>
#include <string>
#include <string_view>

namespace vexa::internal {

// Leading white space is skipped and text after the number ignored; an
// optional sign, then decimal or "0x" hexadecimal floating-point text, "inf",
// "infinity" or "nan". Values beyond the type's range become an infinity or
// zero of the text's sign. Empty when no number starts the text.
template <typename T>
std::optional<T> parseLeadingNumber(std::string_view text);

// "{:.5g}": 0.4 gives "0.4", 0.00001 "1e-05", 1234567 "1.2346e+06".
std::string numberText(double value);

} // namespace vexa::internal
