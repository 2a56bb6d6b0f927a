#include "Util/UUID.h"

#include <regex>
#include <uuid/uuid.h>

namespace vexa {

std::string GenerateUUID()
{
    uuid_t bytes;
    uuid_generate(bytes);
    char text[37];
    uuid_unparse_lower(bytes, text);
    return text;
}

bool ValidateUUID(const std::string &text)
{
    static const std::regex kExpr(
        "^[0-9a-f]{8}-[0-9a-f]{4}-[0-5][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$",
        std::regex::ECMAScript | std::regex::icase);
    return std::regex_match(text, kExpr);
}

} // namespace vexa
