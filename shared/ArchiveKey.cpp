#include "shared/ArchiveKey.h"

#include "ArchiveKeyFragments.h"

std::vector<std::uint8_t> archiveKey()
{
    // The fragments are volatile so that the compiler cannot fold them into
    // one constant key in the library's data.
    std::vector<std::uint8_t> key(kArchiveKeySize);
    for (std::size_t i = 0; i < kArchiveKeySize; ++i)
        key[i] = static_cast<std::uint8_t>(kArchiveKeyMask[i] ^ kArchiveKeyMasked[i]);
    return key;
}
