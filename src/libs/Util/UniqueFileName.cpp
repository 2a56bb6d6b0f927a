#include "Spdlog/Format.h"
#include "Util/Filesystem.h"
#include "Util/PathHelpers.h"

namespace fs = std::filesystem;

namespace vexa {
namespace {

// Any entry takes the name, a dangling link too: whoever writes to the name
// next must not be sent through a link to somewhere else.
bool isTaken(const fs::path &path)
{
    return fs::exists(fs::symlink_status(path));
}

} // namespace

fs::path create_unique_file_name2(const fs::path &path)
{
    const std::string stem = to_string(path.stem());
    const std::string extension = to_string(path.extension());
    const fs::path folder = path.parent_path();
    fs::path candidate = path;
    for (unsigned long counter = 1; isTaken(candidate); ++counter)
        candidate = folder / fmt::format("{}_{}{}", stem, counter, extension);
    return candidate;
}

} // namespace vexa
