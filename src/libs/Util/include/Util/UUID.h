#pragma once

#include <string>

namespace vexa {

// A fresh random UUID in its 36-character lower-case text form.
std::string GenerateUUID();

// Whether the whole text is an RFC 4122 UUID (version 0 to 5, variant 8, 9,
// a or b), in either case.
bool ValidateUUID(const std::string &text);

} // namespace vexa
