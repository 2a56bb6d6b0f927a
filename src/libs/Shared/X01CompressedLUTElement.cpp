/*
 * Converts one compressed-LUT XML element to and from an X01CompressedLUT. Loading reads the
 * dimension, size and algorithm children as integers and stops at the first one that is missing or
 * not numeric. It then maps the file's algorithm code to the enumeration, base64-decodes the
 * payload and decompresses it through processCompressedData. Printing writes the same four
 * children from the held fields.
 */
#include "Shared/X01CompressedLUTElement.h"

#include "Shared/LooksLog.h"
#include "Util/Base64.h"

namespace vexa::internal {

namespace {

using tinyxml2::XMLElement;
using tinyxml2::XMLError;

// The file's codes differ from the enumeration's own values; 2 is never
// written, and 0 stands for no algorithm.
constexpr int kNoAlgorithmCode = 0;
constexpr int kLZ4Code = 1;
constexpr int kLZMACode = 3;
constexpr int kZlibCode = 4;

// An unknown code yields no algorithm rather than an error: 3 gives LZMA, but 0, 2 or 5 all give
// nullopt.
std::optional<CompressionAlgorithm> algorithmForFileCode(int code)
{
    switch (code) {
    case kLZ4Code:
        return CompressionAlgorithm::LZ4;
    case kLZMACode:
        return CompressionAlgorithm::LZMA;
    case kZlibCode:
        return CompressionAlgorithm::Zlib;
    default:
        return std::nullopt;
    }
}

// Inverse of algorithmForFileCode for the three known algorithms. A LUT read with code 2 or 5 has
// no algorithm, so it is written back as 0.
int fileCodeForAlgorithm(std::optional<CompressionAlgorithm> algorithm)
{
    if (!algorithm)
        return kNoAlgorithmCode;
    switch (*algorithm) {
    case CompressionAlgorithm::LZ4:
        return kLZ4Code;
    case CompressionAlgorithm::LZMA:
        return kLZMACode;
    case CompressionAlgorithm::Zlib:
        return kZlibCode;
    }
    // Reached only for an enumerator value that none of the cases above lists.
    return kNoAlgorithmCode;
}

// A missing child becomes XML_ERROR_PARSING. Otherwise QueryIntText's own code passes through,
// such as XML_CAN_NOT_CONVERT_TEXT for non-numeric text.
XMLError queryChildInt(const XMLElement &element, const char *name, int &value)
{
    const XMLElement *child = element.FirstChildElement(name);
    if (!child)
        return tinyxml2::XML_ERROR_PARSING;
    return child->QueryIntText(&value);
}

// Members are set as they are read, so a failure partway leaves lut half filled;
// loadCompressedLUTElement then discards that local.
XMLError parseElement(const XMLElement &element, X01CompressedLUT &lut)
{
    if (const XMLError code = queryChildInt(element, "XL_ND", lut.dimensions))
        return code;
    if (const XMLError code = queryChildInt(element, "XL_S", lut.size))
        return code;
    int algorithmCode = 0;
    if (const XMLError code = queryChildInt(element, "XL_C", algorithmCode))
        return code;
    lut.algorithm = algorithmForFileCode(algorithmCode);
    const XMLElement *data = element.FirstChildElement("XL_LD");
    if (!data)
        return tinyxml2::XML_ERROR_PARSING;
    const char *text = data->GetText();
    lut.compressedData = base64decode(text ? text : "");
    return tinyxml2::XML_SUCCESS;
}

void printChild(tinyxml2::XMLPrinter &printer, const char *name, int value)
{
    printer.OpenElement(name);
    printer.PushText(value);
    printer.CloseElement();
}

} // namespace

XMLError loadCompressedLUTElement(const XMLElement &element, lazy_field<X01CompressedLUT> &field)
{
    field.loaded = true;
    X01CompressedLUT lut;
    // A parse failure returns before decompression is tried, so field.value keeps what it held.
    if (const XMLError code = parseElement(element, lut))
        return code;
    if (lut.processCompressedData())
        field.value = std::move(lut);
    else
        looksLog().error("{}: LUT isn't ready to process", element.Name());
    return tinyxml2::XML_SUCCESS;
}

// Dimensions and size are written as held; nothing checks them against the decompressed entries.
void printCompressedLUTElement(tinyxml2::XMLPrinter &printer, const char *tag, const X01CompressedLUT &lut)
{
    printer.OpenElement(tag);
    printChild(printer, "XL_ND", lut.dimensions);
    printChild(printer, "XL_S", lut.size);
    printChild(printer, "XL_C", fileCodeForAlgorithm(lut.algorithm));
    printer.OpenElement("XL_LD");
    // The temporary from base64encode lives until the end of the full expression, so the c_str
    // pointer stays valid while PushText uses it.
    printer.PushText(base64encode(lut.compressedData).c_str());
    printer.CloseElement();
    printer.CloseElement();
}

} // namespace vexa::internal
