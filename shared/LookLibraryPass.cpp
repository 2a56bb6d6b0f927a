#include "shared/LookLibraryPass.h"

#include "shared/LUTCatalogue.h"
#include "shared/LUTNameTables.h"
#include "shared/LookDocumentRead.h"
#include "shared/LookLibraryWalk.h"

#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The first component of the path below the library.
std::string folderOf(const std::string &relative)
{
    size_t end = relative.find('/');
    if (end == std::string::npos)
        end = relative.find('\\');
    return relative.substr(0, end);
}

// A look fills the first known row of its name that its folder or category
// selects, unless an earlier look filled that row; otherwise it is added to
// the first table its folder or category selects.
void recordLook(const fs::path &file, const std::string &root, const vexa::X01Doc &doc)
{
    const std::string folder = folderOf(file.string().substr(root.size() + 1));
    const std::string category = doc.categories.empty() ? folder : folder + "." + doc.categories.front();
    const auto selects = [&](std::string_view pairCategory) {
        return pairCategory == folder || pairCategory == category;
    };
    const std::string key = normalize(doc.name);

    if (const auto known = g_lutMatches.find(key); known != g_lutMatches.end()) {
        for (const auto &[table, pairCategory] : g_knownCategoriesMatch) {
            if (!selects(pairCategory))
                continue;
            const auto record = known->second.find(std::string(table));
            if (record == known->second.end())
                continue;
            if (record->second.category.empty())
                record->second = LutMatch{file, std::string(pairCategory), doc.uid, doc.name};
            return;
        }
    }
    for (const auto &[table, pairCategory] : g_knownCategoriesMatch) {
        if (selects(pairCategory)) {
            g_lutMatches[key][std::string(table)] = LutMatch{file, folder, doc.uid, doc.name};
            return;
        }
    }
    g_notFoundX01s.emplace_back(category, doc.name);
}

// One document the process has no memory for is one look lost, not the
// whole load.
std::optional<vexa::X01Doc> readLibraryLook(const fs::path &file, const std::string &root)
{
    try {
        return readLookDocument(file, root);
    } catch (const std::bad_alloc &error) {
        logUnreadableLookDocument(file, error.what());
    } catch (const std::length_error &error) {
        logUnreadableLookDocument(file, error.what());
    }
    return std::nullopt;
}

} // namespace

bool matchLibraryLooks(const std::string &root)
{
    std::vector<fs::path> files;
    const bool libraryRead = getFileList(root, files);
    for (const fs::path &file : files) {
        if (const auto doc = readLibraryLook(file, root))
            recordLook(file, root, *doc);
    }
    return libraryRead;
}
