/*
 * Reads a look document, turning either the error text fromFile returns or a file system exception
 * into two logged error lines and an empty result.
 */
#include "shared/LookDocumentRead.h"

#include "shared/Logger.h"

#include <string>
#include <variant>

std::optional<vexa::X01Doc> readLookDocument(const std::filesystem::path &path,
                                             const std::filesystem::path &libraryRoot)
{
    std::string reason;
    try {
        auto read = vexa::X01Doc::fromFile(path, libraryRoot, true);
        // fromFile yields either the document, moved out here, or a string saying why it failed.
        if (auto *doc = std::get_if<vexa::X01Doc>(&read))
            return std::move(*doc);
        reason = std::get<std::string>(read);
    } catch (const std::filesystem::filesystem_error &error) {
        reason = error.what();
    }
    logUnreadableLookDocument(path, reason);
    return std::nullopt;
}

void logUnreadableLookDocument(const std::filesystem::path &path, const std::string &reason)
{
    auto &log = glLog::GetLogger();
    SPDLOG_LOGGER_ERROR(log, "Unable to open and parse x01: {}", path.string());
    SPDLOG_LOGGER_ERROR(log, "Reason: {}", reason);
}
