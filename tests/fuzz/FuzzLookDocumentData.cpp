// A look document read from memory, with every LUT it holds.

#include "Shared/X01Doc.h"

#include "FuzzInput.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::silenceReports();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (std::optional<vexa::X01Doc> doc = vexa::X01Doc::fromData(reinterpret_cast<const char *>(data), size))
        (void)doc->hash();
    return 0;
}
