#pragma once

// Makes large allocations of this process fail, so that a test can see what
// code does when memory runs out. Meant for a death test's child: the cap
// stays for the rest of the process.

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>

// AddressSanitizer reserves terabytes of address space up front, so under it
// no cap can be set.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSpaceCanBeCapped = false;
#else
inline constexpr bool kAddressSpaceCanBeCapped = true;
#endif

// Caps the address space at what the process maps now plus headroom bytes;
// false when that cannot be done.
inline bool capAddressSpace(std::uint64_t headroom)
{
    std::uint64_t pages = 0;
    if (!(std::ifstream("/proc/self/statm") >> pages))
        return false;
    const rlimit cap{pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)) + headroom, RLIM_INFINITY};
    return ::setrlimit(RLIMIT_AS, &cap) == 0;
}
