#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vexa {

int GetCurrentProcessId();

// A hash of the calling thread's handle, stable for the thread's life.
std::uint64_t GetThreadId();

// The first address of the machine's interfaces that is not "127.0.0.1" or
// "::1", in text form; empty when there is none. name is not used.
std::string GetMachineIP(const std::string &name);

// Whether an interface address of this family, formatted as text, is one
// GetMachineIP reports: IPv4 or IPv6, and not the loopback text of its family.
bool isReportableMachineAddress(int family, std::string_view text);

// The host name, empty when it cannot be read.
std::string GetHostName();

// The installation's resource folder + "/src/res/" + name; a null name counts
// as an empty one.
std::filesystem::path GetResourcePath(const char *name);

} // namespace vexa
