#pragma once

#include <mutex>
#include <string>

// Held for the whole match and its reset; g_matched is read and written only
// under it.
extern std::mutex g_lutMatchMutex;
// Set once a match has read a look from the library folder; resetLUTMatch
// clears it.
extern bool g_matched;

// Builds g_lutCategories and g_paletteAOptionsArray from the built-in name
// tables and the look library; once a run has read a look, later calls
// return at once. A library that cannot be read, wholly or in part, is logged
// and the match completes with what it found. A run that throws, that could
// not read the library folder itself, or that found no look in it (a
// library just created, or still being filled) leaves g_matched unset, and
// the next call runs again over what it left.
void matchLUTs();

// Forgets the match and empties every map it fills, freeing their memory, so
// the next matchLUTs starts as the first did. For the unload action: no instance may read the
// catalogue then.
void resetLUTMatch();

namespace detail {
// The same match over the look library at libraryRoot (for tests and
// benchmarks).
void matchLUTsIn(const std::string &libraryRoot);
} // namespace detail
