#pragma once

#include <mutex>
#include <string>

// Held for the whole match; g_matched is read and written only under it.
extern std::mutex g_lutMatchMutex;
// Set once a match has read the library folder; nothing resets it.
extern bool g_matched;

// Builds g_lutCategories and g_paletteAOptionsArray once per process from the
// built-in name tables and the look library; later calls return at once. A
// library that cannot be read, wholly or in part, is logged and the match
// completes with what it found. A run that throws, or that could not read
// the library folder itself, leaves g_matched unset, and the next call runs
// again over what it left.
void matchLUTs();

namespace detail {
// The same match over the look library at libraryRoot (for tests and
// benchmarks).
void matchLUTsIn(const std::string &libraryRoot);
} // namespace detail
