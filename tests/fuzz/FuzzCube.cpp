// A .cube file's text, as the loader reads it from a file or the archive.

#include "shared/LUTLoader.h"

#include "FuzzInput.h"


extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::silenceReports();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::vector<std::uint8_t> text(data, data + size);
    text.push_back(0);
    LUTLoader lut;
    if (lut.load(text))
        fuzz::require(lut.getDimensions() > 0);
    return 0;
}
