#pragma once

#include <string>

// Look names are matched by their ASCII letters and digits only, whatever the
// process locale and whether char is signed.

// True for every byte that is not an ASCII letter or digit.
bool alphanumeric_predicate(char c);

// The string without the bytes alphanumeric_predicate selects.
std::string normalize(std::string s);

// Equal length and equal bytes after ASCII lower-casing.
bool iequals(const std::string &a, const std::string &b);
bool iequals(const std::wstring &a, const std::wstring &b);

// Orders by ASCII lower-cased bytes (as unsigned), a prefix first, so names
// that differ only in letter case are one key.
struct ci_less {
    bool operator()(const std::string &a, const std::string &b) const;
};
