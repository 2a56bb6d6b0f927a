// The text helpers on outside text: the first byte splits the input into a
// pattern and a text.

#include "Util/StringHelpers.h"

#include "FuzzInput.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t split = 1 + data[0] % size;
    const std::string pattern(data + 1, data + split);
    const std::string text(data + split, data + size);
    const char *const end = text.data() + text.size();
    for (const std::string_view piece : vexa::SplitByAnyChar(text, pattern))
        fuzz::require(!piece.empty() && piece.data() >= text.data() && piece.data() + piece.size() <= end);
    vexa::CompareCaseInsensitive(pattern, text);
    vexa::ReplaceChars(text, pattern, "x");
    fuzz::require(vexa::URLDecode(text).size() <= text.size());
    return 0;
}
