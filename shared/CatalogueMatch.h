#pragma once

#include <mutex>

// Held for the whole match; g_matched is read and written only under it.
extern std::mutex g_lutMatchMutex;
// Set once a match has completed; nothing resets it.
extern bool g_matched;

// Builds g_lutCategories and g_paletteAOptionsArray from the built-in name
// tables once per process; later calls return at once. A run that throws
// leaves g_matched unset, and the next call runs again over what it left.
void matchLUTs();
