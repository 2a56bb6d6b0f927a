/*
 * Turns an X01Doc into XML text and writes that text to a file. printDocument writes the XML
 * declaration and one x01Doc root element. It then visits each field descriptor that forEachField
 * supplies and passes that field's value to the writeValue overload matching its type. The
 * overloads write flags and intents as integers, numbers as five-significant-digit text, token
 * lists as comma-joined text and byte vectors as base64. They write nothing for an empty optional
 * or an unloaded LUT. exportToString prints into a tinyxml2 printer, and exportToFile writes that
 * string through a ReplacingFile, rethrowing system_error with the path added.
 */
#include "Shared/X01Doc.h"

#include "Shared/TokenStrings.h"
#include "Shared/X01CompressedLUTElement.h"
#include "Shared/X01DocFields.h"
#include "Shared/X01NumberText.h"
#include "Util/Base64.h"
#include "Util/PathHelpers.h"
#include "Util/ReplacingFile.h"

#include <tinyxml2.h>

#include <optional>
#include <system_error>

namespace vexa {

namespace {

using tinyxml2::XMLPrinter;

void writeText(XMLPrinter &printer, const char *tag, const std::string &text)
{
    printer.OpenElement(tag);
    printer.PushText(text.c_str());
    printer.CloseElement();
}

void writeInteger(XMLPrinter &printer, const char *tag, int value)
{
    printer.OpenElement(tag);
    printer.PushText(value);
    printer.CloseElement();
}

// Flags as "1" and "0", never the printer's own "true" and "false".
void writeValue(XMLPrinter &printer, const char *tag, bool flag)
{
    writeInteger(printer, tag, flag ? 1 : 0);
}

void writeValue(XMLPrinter &printer, const char *tag, X01DocIntent intent)
{
    writeInteger(printer, tag, static_cast<int>(intent));
}

// Precision is limited to five significant digits, so 1234567 is written as 1.2346e+06 and reads
// back as 1234600.
void writeValue(XMLPrinter &printer, const char *tag, double number)
{
    writeText(printer, tag, internal::numberText(number));
}

void writeValue(XMLPrinter &printer, const char *tag, float number)
{
    // The float is widened to double so it goes through the same five-digit formatting as doubles.
    writeValue(printer, tag, static_cast<double>(number));
}

void writeValue(XMLPrinter &printer, const char *tag, const std::string &text)
{
    writeText(printer, tag, text);
}

void writeValue(XMLPrinter &printer, const char *tag, const std::vector<std::string> &tokens)
{
    writeText(printer, tag, internal::join_string(tokens, ","));
}

void writeValue(XMLPrinter &printer, const char *tag, const std::vector<std::uint8_t> &bytes)
{
    writeText(printer, tag, base64encode(bytes));
}

// Only a LUT already held is printed; nothing is loaded for the purpose.
void writeValue(XMLPrinter &printer, const char *tag, const lazy_field<X01CompressedLUT> &lut)
{
    if (lut.value)
        internal::printCompressedLUTElement(printer, tag, *lut.value);
}

// An absent optional produces no element at all, so a reader must accept a missing tag. A present
// value goes to the overload for T, and a nested optional unwraps again.
template <typename T>
void writeValue(XMLPrinter &printer, const char *tag, const std::optional<T> &value)
{
    if (value)
        writeValue(printer, tag, *value);
}

void printDocument(XMLPrinter &printer, X01Doc &doc)
{
    // Setting exportHostInfoString overwrites the document's own hostInfo before printing.
    // Exporting therefore changes the document, which is why doc is taken by non-const reference.
    if (X01Doc::exportHostInfoString)
        doc.hostInfo = X01Doc::exportHostInfoString;
    printer.PushDeclaration("xml version=\"1.0\" encoding=\"UTF-8\"");
    printer.OpenElement("x01Doc");
    internal::forEachField(
        [&](const auto &descriptor) { writeValue(printer, descriptor.tag, descriptor.accessor(doc)); });
    printer.CloseElement();
}

} // namespace

void X01Doc::exportToFile(const std::filesystem::path &path)
{
    const std::string pathText = to_string(path);
    // An earlier look at the path stays until the new one is whole: a full
    // disk must neither pass for a written look nor leave a truncated one.
    std::optional<ReplacingFile> file;
    try {
        file.emplace(path);
    } catch (const std::system_error &error) {
        throw std::system_error(error.code(), "Failed to open file " + pathText);
    }
    // Opening happens before printing, so an unopenable path is reported before any text is built.
    // commit is reached only after write has returned.
    const std::string text = exportToString();
    try {
        file->write(text);
        file->commit();
    } catch (const std::system_error &error) {
        throw std::system_error(error.code(), "Failed to write file " + pathText);
    }
}

std::string X01Doc::exportToString()
{
    XMLPrinter printer;
    printDocument(printer, *this);
    return printer.CStr();
}

} // namespace vexa
