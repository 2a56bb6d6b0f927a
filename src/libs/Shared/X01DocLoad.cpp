/*
 * Reads a look document from disk under a size cap and parses it into the caller's XMLDocument,
 * turning each failure into a message text. A read failure returns before Parse is called, so xml
 * is only touched once the whole file has been read.
 */
#include "Shared/X01DocLoad.h"

#include "Spdlog/Format.h"
#include "Util/RegularFile.h"

namespace vexa::internal {

std::optional<std::string> loadRegularFile(tinyxml2::XMLDocument &xml, const std::filesystem::path &path)
{
    const auto content = read_regular_file(path, kMaxLookDocumentSize);
    if (const auto *failure = std::get_if<FileReadFailure>(&content)) {
        switch (*failure) {
        case FileReadFailure::NotOpened:
            return "Failed to open file";
        case FileReadFailure::TooLarge:
            return fmt::format("File is larger than a look document can be ({} bytes)", kMaxLookDocumentSize);
        case FileReadFailure::NotReadable:
            // NotReadable breaks out to the generic tinyxml2 read-error name, which is also
            // returned for any failure the switch does not list.
            break;
        }
        return tinyxml2::XMLDocument::ErrorIDToName(tinyxml2::XML_ERROR_FILE_READ_ERROR);
    }
    const auto &bytes = std::get<std::vector<std::uint8_t>>(content);
    // Parse is given an explicit length, so the byte buffer needs no terminating NUL.
    if (const tinyxml2::XMLError parsed = xml.Parse(reinterpret_cast<const char *>(bytes.data()), bytes.size()))
        return tinyxml2::XMLDocument::ErrorIDToName(parsed);
    return std::nullopt;
}

} // namespace vexa::internal
