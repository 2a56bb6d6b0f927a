/*
 * Joins the chosen LUT names with dashes, then appends the size, and passes the result through
 * fileNameFromText.
 */
#include "sources/DefaultFilename.h"

#include "sources/FileNameFromText.h"

#include <algorithm>

namespace TintoraBeta2 {

std::string getDefaultFilename(const PluginParams& params, int size)
{
    std::string name;
    for (const std::string* lut : {&params.idtName, &params.contrastName, &params.negativeName, &params.printName}) {
        if (!lut->empty())
            name += *lut + "-";
    }
    name += params.outputName;
    // Each name appended above ends in "-", so this removes the last separator when outputName is
    // empty: an input LUT "A" alone with size 33 gives "A-33".
    if (!name.empty() && name.back() == '-')
        name.pop_back();
    if (name.empty())
        name = "Untitled";
    name += '-';
    name += std::to_string(size);
    std::replace(name.begin(), name.end(), ' ', '_');
    return fileNameFromText(name);
}

} // namespace TintoraBeta2
