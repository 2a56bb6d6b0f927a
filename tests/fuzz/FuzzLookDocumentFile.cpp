// A look document read from a file, lazily, then its two LUTs loaded on first
// use as the effect does.

#include "Shared/X01Doc.h"

#include "FuzzInput.h"

#include <tinyxml2.h>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::silenceReports();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::filesystem::path path = fuzz::asFile(data, size, ".x01");
    auto result = vexa::X01Doc::fromFile(path, path.parent_path(), true);
    if (auto *doc = std::get_if<vexa::X01Doc>(&result)) {
        try {
            doc->compressedLUT();
            doc->compressedPreProcessLUT();
        } catch (const tinyxml2::XMLError) {
            // A broken LUT element is reported to the caller by its code.
        }
    }
    return 0;
}
