/*
 * Reads the kernel source texts from under SHADEFORGE_SOURCE_DIR, and names the archive inside the
 * bundle given by the SHADEFORGE_BUNDLE environment variable. Each function throws
 * std::runtime_error when its file cannot be opened or the variable is unset.
 */
#include "KernelSources.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {
std::string readSourceFile(const std::string &relative)
{
    // Binary mode reads the text byte for byte, with no newline conversion.
    std::ifstream in(std::string(SHADEFORGE_SOURCE_DIR) + "/" + relative, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + relative);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

std::string kernelHeaderSource()
{
    return readSourceFile("shared/lut_cuda.h");
}

std::string kernelBodySource()
{
    return readSourceFile("sources/gpu/tintora_cuda.cu");
}

std::string bundleArchive()
{
    const char *bundle = std::getenv("SHADEFORGE_BUNDLE");
    if (!bundle)
        throw std::runtime_error("SHADEFORGE_BUNDLE is not set");
    return std::string(bundle) + "/Contents/Resources/data.bin";
}
