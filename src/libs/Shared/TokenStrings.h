#pragma once

// Token strings: lists of tags or categories as users type them, one
// comma-separated text.

#include <string>
#include <string_view>
#include <vector>

namespace vexa {

// Byte-wise after upper-casing ASCII letters; the shorter of two equal
// prefixes sorts first.
bool lexicographical_compare_case_insensitive(std::string_view a, std::string_view b);

namespace internal {

// Pieces between commas (empty ones dropped), trimmed of white space and
// sorted case-insensitively; duplicates stay.
std::vector<std::string> split_token_string(std::string_view text);
std::string join_string(const std::vector<std::string> &list, std::string_view separator);
std::vector<std::string> ToVectorString(const std::vector<std::string_view> &views);

} // namespace internal

} // namespace vexa
