/*
 * Finds the first interface address of this machine worth reporting. It scans the system's
 * interface list in order and turns each IPv4 or IPv6 address into text. Loopback addresses and
 * other families are skipped, and the name argument is not used.
 */
#include "Util/Platform.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>

namespace vexa {
namespace {

struct InterfaceListRelease {
    void operator()(ifaddrs *list) const { freeifaddrs(list); }
};

// The text of an IPv4 or IPv6 interface address; empty for other families or
// when it cannot be formatted.
std::string addressText(const sockaddr &address)
{
    // INET6_ADDRSTRLEN is long enough for the text of either family.
    char text[INET6_ADDRSTRLEN] = {};
    const void *raw = nullptr;
    if (address.sa_family == AF_INET)
        raw = &reinterpret_cast<const sockaddr_in &>(address).sin_addr;
    else if (address.sa_family == AF_INET6)
        raw = &reinterpret_cast<const sockaddr_in6 &>(address).sin6_addr;
    // A family other than these two leaves raw null and gives an empty string.
    if (!raw || !inet_ntop(address.sa_family, raw, text, sizeof text))
        return {};
    return text;
}

} // namespace

bool isReportableMachineAddress(int family, std::string_view text)
{
    // Only the exact loopback texts are excluded, so other 127.x.x.x addresses are still reported.
    if (family == AF_INET)
        return text != "127.0.0.1";
    if (family == AF_INET6)
        return text != "::1";
    return false;
}

std::string GetMachineIP([[maybe_unused]] const std::string &name)
{
    ifaddrs *first = nullptr;
    if (getifaddrs(&first) != 0)
        return {};
    // Ownership is taken only after getifaddrs has succeeded, so the list is freed on every
    // return.
    const std::unique_ptr<ifaddrs, InterfaceListRelease> list(first);
    for (const ifaddrs *entry = first; entry; entry = entry->ifa_next) {
        // An entry may have no address at all.
        if (!entry->ifa_addr)
            continue;
        const std::string text = addressText(*entry->ifa_addr);
        if (!text.empty() && isReportableMachineAddress(entry->ifa_addr->sa_family, text))
            return text;
    }
    return {};
}

} // namespace vexa
