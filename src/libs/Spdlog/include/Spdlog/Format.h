#pragma once

// fmt, with its formatting engine instantiated once for the whole tree (in
// SpdlogImplementation.cpp). fmt 9 defines the engine as a template in its
// header, so every translation unit that formats or logs would otherwise
// compile all of it again: about fourteen seconds each with the sanitizers.
// Include fmt and spdlog through this header (or Spdlog/Spdlog.h), before
// any of their own headers.
#include <fmt/core.h>

FMT_BEGIN_NAMESPACE
namespace detail {
extern template void vformat_to<char>(buffer<char> &, basic_string_view<char>, basic_format_args<buffer_context<char>>,
                                      locale_ref);
} // namespace detail
FMT_END_NAMESPACE

#include <fmt/format.h>
