#pragma once

// The XLK3 / XPLK3 element of an x01Doc file: XL_ND (dimensions), XL_S
// (size), XL_C (compression file code) and XL_LD (base64 compressed bytes).

#include "Shared/LazyField.h"
#include "Shared/X01CompressedLUT.h"

#include <tinyxml2.h>

namespace vexa::internal {

// Marks the field loaded and parses the element into it. A LUT that does not
// decompress is logged and leaves the value as it was; the result is then
// still XML_SUCCESS. Any other code leaves the value as it was.
tinyxml2::XMLError loadCompressedLUTElement(const tinyxml2::XMLElement &element, lazy_field<X01CompressedLUT> &field);

// The stored compressed bytes are printed as they are, never recompressed.
void printCompressedLUTElement(tinyxml2::XMLPrinter &printer, const char *tag, const X01CompressedLUT &lut);

} // namespace vexa::internal
