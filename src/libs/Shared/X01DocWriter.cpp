#include "Shared/X01Doc.h"

#include "Shared/TokenStrings.h"
#include "Shared/X01CompressedLUTElement.h"
#include "Shared/X01DocFields.h"
#include "Shared/X01File.h"
#include "Shared/X01NumberText.h"
#include "Util/Base64.h"
#include "Util/PathHelpers.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cstdio>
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

void writeValue(XMLPrinter &printer, const char *tag, double number)
{
    writeText(printer, tag, internal::numberText(number));
}

void writeValue(XMLPrinter &printer, const char *tag, float number)
{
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

template <typename T>
void writeValue(XMLPrinter &printer, const char *tag, const std::optional<T> &value)
{
    if (value)
        writeValue(printer, tag, *value);
}

void printDocument(XMLPrinter &printer, X01Doc &doc)
{
    if (X01Doc::exportHostInfoString)
        doc.hostInfo = X01Doc::exportHostInfoString;
    printer.PushDeclaration("xml version=\"1.0\" encoding=\"UTF-8\"");
    printer.OpenElement("x01Doc");
    internal::forEachField(
        [&](const auto &descriptor) { writeValue(printer, descriptor.tag, descriptor.accessor(doc)); });
    printer.CloseElement();
}

std::system_error fileError(int error, const std::string &what)
{
    return std::system_error(error != 0 ? error : EIO, std::generic_category(), what);
}

} // namespace

void X01Doc::exportToFile(const std::filesystem::path &path)
{
    const std::string pathText = to_string(path);
    internal::UniqueFile file(std::fopen(pathText.c_str(), "w"));
    if (!file) {
        const int openError = errno; // before building the message can touch it
        throw fileError(openError, "Failed to open file " + pathText);
    }
    {
        XMLPrinter printer(file.get());
        printDocument(printer, *this);
    }
    // The printer ignores failed writes; a full disk must not leave a
    // truncated look without a word. Only a failed flush leaves its reason
    // in errno.
    const bool flushed = std::fflush(file.get()) == 0;
    const int writeError = flushed ? EIO : errno;
    const bool written = flushed && !std::ferror(file.get());
    if (!written)
        throw fileError(writeError, "Failed to write file " + pathText);
    if (!internal::closeFile(file)) {
        const int closeError = errno;
        throw fileError(closeError, "Failed to write file " + pathText);
    }
}

std::string X01Doc::exportToString()
{
    XMLPrinter printer;
    printDocument(printer, *this);
    return printer.CStr();
}

} // namespace vexa
