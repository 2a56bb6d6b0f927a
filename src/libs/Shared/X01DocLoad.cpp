#include "Shared/X01DocLoad.h"

#include "Util/RegularFile.h"

namespace vexa::internal {

tinyxml2::XMLError loadRegularFile(tinyxml2::XMLDocument &xml, const std::filesystem::path &path)
{
    const auto content = read_regular_file(path);
    if (const auto *failure = std::get_if<FileReadFailure>(&content))
        return *failure == FileReadFailure::NotOpened ? tinyxml2::XML_ERROR_FILE_NOT_FOUND
                                                      : tinyxml2::XML_ERROR_FILE_READ_ERROR;
    const auto &bytes = std::get<std::vector<std::uint8_t>>(content);
    return xml.Parse(reinterpret_cast<const char *>(bytes.data()), bytes.size());
}

} // namespace vexa::internal
