#include "Util/UUID.h"

#include "Spdlog/Format.h"
#include "Util/Assert.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <regex>

namespace vexa {

namespace {

// Random bytes from the kernel; a read cut short by a signal goes on. Every
// kernel a host runs on has getrandom.
std::array<std::uint8_t, 16> randomBytes()
{
    std::array<std::uint8_t, 16> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t read = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        VEXA_ASSERT(read >= 0 || errno == EINTR);
        if (read > 0)
            filled += static_cast<std::size_t>(read);
    }
    return bytes;
}

} // namespace

// A random (version 4, RFC 4122 variant) UUID in lower case. Made here rather
// than by libuuid, whose shared library the bundle would otherwise need.
std::string GenerateUUID()
{
    std::array<std::uint8_t, 16> b = randomBytes();
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0f) | 0x40);
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3f) | 0x80);
    return fmt::format("{:02x}{:02x}{:02x}{:02x}-{:02x}{:02x}-{:02x}{:02x}-{:02x}{:02x}-"
                       "{:02x}{:02x}{:02x}{:02x}{:02x}{:02x}",
                       b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                       b[15]);
}

bool ValidateUUID(const std::string &text)
{
    static const std::regex kExpr(
        "^[0-9a-f]{8}-[0-9a-f]{4}-[0-5][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$",
        std::regex::ECMAScript | std::regex::icase);
    return std::regex_match(text, kExpr);
}

} // namespace vexa
