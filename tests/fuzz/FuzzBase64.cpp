// The lenient decoder takes any text; what it decodes encodes and decodes
// again to the same bytes.

#include "Util/Base64.h"

#include "FuzzInput.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::vector<std::uint8_t> decoded = vexa::base64decode(std::string(data, data + size));
    fuzz::require(vexa::base64decode(vexa::base64encode(decoded)) == decoded);
    return 0;
}
