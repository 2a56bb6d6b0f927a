/*
 * Builds an X01Doc from XML, either from a path, possibly deferring the LUTs, or from text in
 * memory. Both entry points parse, find the x01Doc root, and walk the field table once, choosing a
 * readValue overload by member type. They then derive the pre-process UID and the LUT-look flag
 * and clamp the parameters. A field error is thrown as its tinyxml2 code from inside the walk and
 * caught once, so the first bad field ends the read and the partly filled document is dropped.
 */
#include "Shared/X01Doc.h"

#include "Shared/LooksLog.h"
#include "Shared/TokenStrings.h"
#include "Shared/X01CompressedLUTElement.h"
#include "Shared/X01DocFields.h"
#include "Shared/X01DocLoad.h"
#include "Shared/X01NumberText.h"
#include "Util/Base64.h"
#include "Util/Filesystem.h"
#include "Util/PathHelpers.h"
#include "Util/StringHelpers.h"

#include <tinyxml2.h>

namespace vexa {

namespace {

using tinyxml2::XMLElement;
using tinyxml2::XMLError;

std::string elementText(const XMLElement &element)
{
    const char *text = element.GetText();
    return text ? text : "";
}

// Field errors leave the walk as their code and are caught once per read.
void check(XMLError code)
{
    if (code != tinyxml2::XML_SUCCESS)
        throw code;
}

// QueryFloatText and QueryDoubleText read through the process locale;
// this answers the same codes without it.
template <typename Number>
XMLError queryNumberText(const XMLElement &element, Number &value)
{
    // Only the first child node is examined, so an element whose text follows a comment counts as
    // having no text.
    const tinyxml2::XMLNode *child = element.FirstChild();
    if (!child || !child->ToText())
        return tinyxml2::XML_NO_TEXT_NODE;
    const auto number = internal::parseLeadingNumber<Number>(child->Value());
    if (!number)
        return tinyxml2::XML_CAN_NOT_CONVERT_TEXT;
    value = *number;
    return tinyxml2::XML_SUCCESS;
}

void readValue(const XMLElement &element, bool &flag)
{
    check(element.QueryBoolText(&flag));
}

// An integer outside 0 to 3, such as INTENT 7, throws XML_ERROR_PARSING_ELEMENT and fails the
// whole read.
void readValue(const XMLElement &element, X01DocIntent &intent)
{
    int number = 0;
    check(element.QueryIntText(&number));
    const auto known = from_underlying<X01DocIntent>(number);
    if (!known)
        throw tinyxml2::XML_ERROR_PARSING_ELEMENT;
    intent = *known;
}

void readValue(const XMLElement &element, float &number)
{
    check(queryNumberText(element, number));
}

void readValue(const XMLElement &element, double &number)
{
    check(queryNumberText(element, number));
}

void readValue(const XMLElement &element, std::string &text)
{
    text = elementText(element);
}

// A present element always gives a present text, even when it has no text, so the element's
// presence in the file is kept.
void readValue(const XMLElement &element, std::optional<std::string> &text)
{
    text = elementText(element);
}

void readValue(const XMLElement &element, std::vector<std::string> &tokens)
{
    // Pieces come from splitting the text at each comma.
    tokens = internal::ToVectorString(SplitByAnyChar(elementText(element), ","));
}

// Optional flags and the blend never fail a read: a failed query leaves its
// target untouched, so text that does not convert counts as false or 0.
void readValue(const XMLElement &element, std::optional<bool> &flag)
{
    bool value = false;
    static_cast<void>(element.QueryBoolText(&value));
    flag = value;
}

void readValue(const XMLElement &element, std::optional<float> &number)
{
    float value = 0.0f;
    static_cast<void>(queryNumberText(element, value));
    number = value;
}

void readValue(const XMLElement &element, std::optional<std::vector<std::uint8_t>> &bytes)
{
    // A present element always makes the cover present, whatever its text decodes to.
    bytes = base64decode(elementText(element));
}

void readValue(const XMLElement &element, lazy_field<X01CompressedLUT> &lut)
{
    check(internal::loadCompressedLUTElement(element, lut));
}

// A missing element leaves the member at its default; with lazy set the LUT
// elements wait for their first use.
void readFields(const XMLElement &root, X01Doc &doc, bool lazy)
{
    internal::forEachField([&](const auto &descriptor) {
        auto &member = descriptor.accessor(doc);
        // The test is decided at compile time from the member type, so only the two LUT
        // descriptors are skipped when lazy. Their fields stay unloaded until compressedLUT or
        // compressedPreProcessLUT fills them.
        if constexpr (std::is_same_v<std::remove_reference_t<decltype(member)>, lazy_field<X01CompressedLUT>>) {
            if (lazy)
                return;
        }
        // Only the first element with a given tag is read; later duplicates are ignored.
        if (const XMLElement *element = root.FirstChildElement(descriptor.tag))
            readValue(*element, member);
    });
}

std::optional<XMLError> readFieldsCatchingErrors(const XMLElement &root, X01Doc &doc, bool lazy)
{
    try {
        readFields(root, doc, lazy);
    } catch (const XMLError code) {
        return code;
    }
    return std::nullopt;
}

void finishReading(X01Doc &doc)
{
    // With a lazy read no LUT is held yet, so the pre-process UID is not set here.
    if (doc.preProcessLut.value)
        doc.params.preProcessUID = doc.uid;
    // For the same reason, a lazy read leaves isLutLook false even when the file carries a LUT.
    doc.isLutLook = doc.lut.value.has_value() && doc.intent == X01DocIntent::Lut;
    doc.params.clampToRange();
}

} // namespace

std::variant<X01Doc, std::string> X01Doc::fromFile(const std::filesystem::path &path,
                                                   const std::filesystem::path &libraryRoot, bool lazy)
{
    tinyxml2::XMLDocument xml(true, tinyxml2::PRESERVE_WHITESPACE);
    if (auto failure = internal::loadRegularFile(xml, path))
        return std::move(*failure);
    const XMLElement *root = xml.FirstChildElement("x01Doc");
    if (!root)
        return std::string("No <x01Doc> element.");

    X01Doc doc;
    doc.filePath = path;
    // Only the code's name reaches the caller; the document built so far is dropped.
    if (const auto error = readFieldsCatchingErrors(*root, doc, lazy))
        return std::string(tinyxml2::XMLDocument::ErrorIDToName(*error));
    finishReading(doc);
    // Both paths are made canonical first, so symlinks or dot segments do not change the answer.
    doc.isInLibrary = is_ancestor(std::filesystem::canonical(libraryRoot), std::filesystem::canonical(path));
    return doc;
}

// No path is involved, so LUTs are always read at once, and filePath and isInLibrary stay at their
// defaults.
std::optional<X01Doc> X01Doc::fromData(const char *data, std::size_t length)
{
    tinyxml2::XMLDocument xml(true, tinyxml2::PRESERVE_WHITESPACE);
    if (const XMLError parsed = xml.Parse(data, length); parsed != tinyxml2::XML_SUCCESS) {
        looksLog().error("Error parsing xml: {}", tinyxml2::XMLDocument::ErrorIDToName(parsed));
        return std::nullopt;
    }
    const XMLElement *root = xml.FirstChildElement("x01Doc");
    if (!root) {
        looksLog().error("Not an X01/X02 doc");
        return std::nullopt;
    }

    X01Doc doc;
    if (const auto error = readFieldsCatchingErrors(*root, doc, false)) {
        looksLog().error("Error parsing fields: {}", tinyxml2::XMLDocument::ErrorIDToName(*error));
        return std::nullopt;
    }
    finishReading(doc);
    return doc;
}

} // namespace vexa
