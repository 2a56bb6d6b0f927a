#include "Util/Base64.h"

#include "Util/checked_int_cast"

#include <array>

namespace vexa {
namespace {

constexpr char base64EncodingTable[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kGroupsPerLine = 19;
constexpr char kPadding = '=';

// Symbol values by character; -1 for everything the decoder skips.
constexpr std::array<std::int8_t, 256> makeDecodingTable()
{
    std::array<std::int8_t, 256> table{};
    table.fill(-1);
    for (int value = 0; value < 64; ++value)
        table[static_cast<unsigned char>(base64EncodingTable[value])] = static_cast<std::int8_t>(value);
    return table;
}
constexpr std::array<std::int8_t, 256> kDecodingTable = makeDecodingTable();

char symbol(std::uint32_t value, int shift)
{
    return base64EncodingTable[(value >> shift) & 0x3F];
}

} // namespace

std::string base64encode(const std::vector<std::uint8_t> &bytes)
{
    // The text must stay addressable by int: both the input length and the
    // characters of its whole groups are checked, in that order.
    const std::size_t n = checked_int_cast<int>(bytes.size());
    const std::size_t groups = n / 3;
    checked_int_cast<int>(4 * groups);
    const std::size_t remainder = n % 3;
    const std::size_t fullLines = groups / kGroupsPerLine;
    const std::size_t length = 4 * groups + fullLines + (remainder == 0 ? 1 : 4);

    std::string text(length, '\0');
    char *out = text.data();
    const std::uint8_t *in = bytes.data();
    for (std::size_t group = 0; group < groups; ++group, in += 3) {
        const std::uint32_t value = std::uint32_t(in[0]) << 16 | std::uint32_t(in[1]) << 8 | in[2];
        *out++ = symbol(value, 18);
        *out++ = symbol(value, 12);
        *out++ = symbol(value, 6);
        *out++ = symbol(value, 0);
        if ((group + 1) % kGroupsPerLine == 0)
            *out++ = '\n';
    }
    if (remainder == 0) {
        *out = '\n';
        return text;
    }
    std::uint32_t value = std::uint32_t(in[0]) << 16;
    if (remainder == 2)
        value |= std::uint32_t(in[1]) << 8;
    *out++ = symbol(value, 18);
    *out++ = symbol(value, 12);
    *out++ = remainder == 2 ? symbol(value, 6) : kPadding;
    *out = kPadding;
    return text;
}

std::vector<std::uint8_t> base64decode(const std::string &text)
{
    std::vector<std::uint8_t> bytes;
    std::uint32_t value = 0;
    int symbols = 0;
    for (const char c : text) {
        if (c == '\0')
            break;
        const int decoded = kDecodingTable[static_cast<unsigned char>(c)];
        if (decoded < 0)
            continue;
        value = value << 6 | std::uint32_t(decoded);
        if (++symbols == 4) {
            bytes.push_back(std::uint8_t(value >> 16));
            bytes.push_back(std::uint8_t(value >> 8));
            bytes.push_back(std::uint8_t(value));
            value = 0;
            symbols = 0;
        }
    }
    // A partial group of two or three symbols, moved up to 24 bits, still
    // carries one or two whole bytes; a lone symbol carries none.
    if (symbols >= 2) {
        value <<= 6 * (4 - symbols);
        bytes.push_back(std::uint8_t(value >> 16));
        if (symbols == 3)
            bytes.push_back(std::uint8_t(value >> 8));
    }
    return bytes;
}

} // namespace vexa
