#include "shared/LUTLoader.h"
#include "shared/LutLimits.h"

#include "Spdlog/Format.h"
#include "Util/Assert.h"
#include "Util/RegularFile.h"
#include "Util/ReplacingFile.h"
#include "shared/FileArchive.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <limits>
#include <optional>
#include <system_error>
#include <variant>

namespace {

constexpr std::string_view kDataCharacters = "-+E0123456789., ";
constexpr std::string_view k3DSizeKeyword = "LUT_3D_SIZE";
constexpr std::string_view k1DSizeKeyword = "LUT_1D_SIZE";
// Only this much of the text decides the line delimiter.
constexpr std::size_t kDelimiterProbeLength = 255;

bool isDataLine(std::string_view line)
{
    return line.find_first_not_of(kDataCharacters) == std::string_view::npos;
}

// Whitespace as the C locale classifies it.
bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view skipSpaces(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    return text;
}

// Splits off the first whitespace-separated word; the rest follows it.
std::string_view takeWord(std::string_view &text)
{
    text = skipSpaces(text);
    std::size_t length = 0;
    while (length < text.size() && !isSpace(text[length]))
        ++length;
    const std::string_view word = text.substr(0, length);
    text.remove_prefix(length);
    return word;
}

// Lines end at CR when the start of the text has a CR without an LF after it,
// else at LF (a CR before the LF is dropped by readLine).
char lineDelimiter(std::string_view text)
{
    const std::size_t probe = std::min(text.size(), kDelimiterProbeLength);
    for (std::size_t i = 0; i < probe; ++i) {
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) {
            std::cout << "Use linefeed as delim" << std::endl;
            return '\r';
        }
    }
    return '\n';
}

// The unsigned decimal after a size keyword; 0 when there is none, the
// largest value when it does not fit, so that the size check refuses it.
std::uint64_t parseSize(std::string_view text)
{
    text = skipSpaces(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range)
        return std::numeric_limits<std::uint64_t>::max();
    return error == std::errc{} ? value : 0;
}

// Reads up to three numbers separated by blanks into rgb; a value that does
// not read leaves itself and the ones after it as they were.
void parseTriple(std::string_view line, float rgb[3])
{
    const char *position = line.data();
    const char *const end = line.data() + line.size();
    for (int channel = 0; channel < 3; ++channel) {
        while (position != end && *position == ' ')
            ++position;
        if (position != end && *position == '+')
            ++position;
        float value = 0.0f;
        const auto [next, error] = std::from_chars(position, end, value);
        if (error != std::errc{})
            return;
        rgb[channel] = value;
        position = next;
    }
}

} // namespace

bool readLine(std::string_view &text, std::string &line, char delimiter)
{
    while (!text.empty()) {
        const std::size_t end = text.find(delimiter);
        std::string_view raw = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (raw.empty() || raw.front() == '#')
            continue;
        if (raw.back() == '\n' || raw.back() == '\r')
            raw.remove_suffix(1);
        if (raw.empty())
            continue;
        line.assign(raw);
        for (char &c : line) {
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        }
        return true;
    }
    return false;
}

LUTLoader::LUTLoader() = default;

LUTLoader::~LUTLoader() = default;

bool LUTLoader::load(const std::vector<std::uint8_t> &bytes)
{
    // Whatever happens below, the loader no longer holds its earlier source.
    m_source.clear();
    if (parse(bytes))
        return true;
    // A partly read LUT must not claim more entries than it holds: a reader
    // of 3·N values through getPtr would run past the end of the data.
    m_data.clear();
    m_dims = 0;
    m_type = LUT3D;
    return false;
}

bool LUTLoader::parse(const std::vector<std::uint8_t> &bytes)
{
    m_data.clear();
    m_dims = 0;
    m_type = LUT3D;

    const std::string_view whole(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    std::string_view text = whole.substr(0, whole.find('\0'));
    const char delimiter = lineDelimiter(text);
    std::string line;

    for (;;) {
        const std::string_view lineStart = text;
        if (!readLine(text, line, delimiter)) {
            std::cout << "Unexpected end of file " << std::flush;
            return false;
        }
        if (isDataLine(line)) {
            text = lineStart;
            break;
        }
        std::string_view rest = line;
        const std::string_view keyword = takeWord(rest);
        const bool is3D = keyword == k3DSizeKeyword;
        if (!is3D && keyword != k1DSizeKeyword)
            continue;
        if (m_dims != 0) {
            std::cout << "Duplicated keyword " << keyword << " - " << std::flush;
            return false;
        }
        const std::uint64_t size = parseSize(rest);
        if (size > (is3D ? kMax3DSize : kMaxLut1DSize)) {
            std::cout << keyword << " is too large - " << std::flush;
            return false;
        }
        m_dims = static_cast<std::uint32_t>(size);
        m_type = is3D ? LUT3D : LUT1D;
    }

    if (m_dims == 0) {
        std::cout << "m_dims == 0, .cube file is corrupted" << std::endl;
        return false;
    }

    const std::uint64_t dims = m_dims;
    const std::uint64_t entries = m_type == LUT3D ? dims * dims * dims : dims;
    // Every data line takes at least one byte, so a short text cannot make
    // the reservation large.
    m_data.reserve(3 * std::min<std::uint64_t>(entries, text.size()));
    for (std::uint64_t entry = 0; entry < entries; ++entry) {
        if (!readLine(text, line, delimiter)) {
            std::cout << "Unexpected end of file during parsing - " << std::flush;
            return false;
        }
        if (!isDataLine(line)) {
            std::cout << "The line must contain only digits, file is corrupted (" << line << ")" << std::endl;
            return false;
        }
        float rgb[3] = {0.0f, 0.0f, 0.0f};
        parseTriple(line, rgb);
        m_data.insert(m_data.end(), rgb, rgb + 3);
    }
    return true;
}

bool LUTLoader::load(FileArchive *archive, const std::string &name)
{
    VEXA_ASSERT(archive != nullptr);
    if (holdsSource(name))
        return true;
    std::vector<std::uint8_t> text;
    if (!archive->readFile(name, text))
        return false;
    return loadFrom(text, name);
}

bool LUTLoader::load(const std::string &path)
{
    if (holdsSource(path))
        return true;
    // A .cube file's comments and spacing are free, so its LUT size bounds
    // nothing about the file's.
    auto content = vexa::read_regular_file(path, std::numeric_limits<std::uint64_t>::max());
    auto *text = std::get_if<std::vector<std::uint8_t>>(&content);
    if (!text) {
        std::cout << "Cannot open file " << path << std::endl;
        return false;
    }
    text->push_back(0);
    return loadFrom(*text, path);
}

bool LUTLoader::holdsSource(const std::string &source) const
{
    // An empty name is never a loaded LUT, even for a new loader.
    return !m_source.empty() && source == m_source;
}

bool LUTLoader::loadFrom(const std::vector<std::uint8_t> &text, const std::string &source)
{
    if (!load(text)) {
        std::cout << source << std::endl;
        return false;
    }
    m_source = source;
    return true;
}

bool LUTLoader::save(const std::string &path, const std::vector<float> &values, std::uint32_t dims, ELUTType)
{
    VEXA_ASSERT(dims <= kMax3DSize);
    const std::size_t entries = std::size_t{dims} * dims * dims;
    VEXA_ASSERT(values.size() >= 3 * entries);

    std::string target = path;
    if (!target.empty() && !target.ends_with(".cube"))
        target += ".cube";

    fmt::memory_buffer text;
    fmt::format_to(std::back_inserter(text), "LUT_3D_SIZE {}\n\n", dims);
    for (std::size_t entry = 0; entry < entries; ++entry) {
        const float *rgb = values.data() + 3 * entry;
        fmt::format_to(std::back_inserter(text), "{:.10f} {:.10f} {:.10f}\n", double{rgb[0]}, double{rgb[1]},
                       double{rgb[2]});
    }

    // An earlier LUT at the path stays until the new one is whole: a full
    // disk must neither pass for a written LUT nor leave a truncated one.
    std::optional<vexa::ReplacingFile> file;
    try {
        file.emplace(target);
    } catch (const std::system_error &) {
        std::cout << "Could not open file " << target << " for writing" << std::endl;
        return false;
    }
    try {
        file->write(std::string_view(text.data(), text.size()));
        file->commit();
    } catch (const std::system_error &) {
        std::cout << "Could not write file " << target << std::endl;
        return false;
    }
    return true;
}

const float *LUTLoader::getPtr() const
{
    return m_data.data();
}

std::uint32_t LUTLoader::getDimensions() const
{
    return m_dims;
}

ELUTType LUTLoader::getLUTType() const
{
    return m_type;
}

std::string LUTLoader::getUID() const
{
    return m_uid;
}
