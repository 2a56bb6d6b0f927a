/*
 * Only the path's last dot decides: "look." becomes "look..cube" and ".cube" becomes ".cube.cube".
 */
#include "sources/DefaultExtension.h"

namespace TintoraBeta2 {

std::string withDefaultExtension(const std::string& path, const std::string& extension)
{
    const std::string::size_type dot = path.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == path.size())
        return path + "." + extension;
    return path;
}

} // namespace TintoraBeta2
