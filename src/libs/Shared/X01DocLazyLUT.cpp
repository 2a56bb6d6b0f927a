#include "Shared/X01Doc.h"

#include "Shared/X01CompressedLUTElement.h"
#include "Shared/X01DocFields.h"
#include "Shared/X01DocLoad.h"

#include <tinyxml2.h>

namespace vexa {

namespace {

// Reads the file again for this one element. A file that is gone, broken or
// without the element leaves the field unloaded, so the next use tries again.
template <typename Descriptor>
std::optional<X01CompressedLUT> &loadOnFirstUse(X01Doc &doc, const Descriptor &descriptor)
{
    lazy_field<X01CompressedLUT> &field = descriptor.accessor(doc);
    if (field.loaded || !doc.filePath)
        return field.value;
    tinyxml2::XMLDocument xml(true, tinyxml2::PRESERVE_WHITESPACE);
    if (internal::loadRegularFile(xml, *doc.filePath))
        return field.value;
    const tinyxml2::XMLElement *root = xml.FirstChildElement("x01Doc");
    const tinyxml2::XMLElement *element = root ? root->FirstChildElement(descriptor.tag) : nullptr;
    if (!element)
        return field.value;
    if (const tinyxml2::XMLError code = internal::loadCompressedLUTElement(*element, field))
        throw code;
    return field.value;
}

} // namespace

std::optional<X01CompressedLUT> &X01Doc::compressedLUT()
{
    return loadOnFirstUse(*this, internal::Parser::lut_field);
}

std::optional<X01CompressedLUT> &X01Doc::compressedPreProcessLUT()
{
    return loadOnFirstUse(*this, internal::Parser::pplut_field);
}

} // namespace vexa
