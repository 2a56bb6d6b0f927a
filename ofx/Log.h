#pragma once

// The OpenFX layer's trace log. It is never opened, so its messages go
// nowhere; the calls stay so that the breadcrumbs document the code paths.

namespace OFX {
namespace Log {

template <typename... Args>
void print(const char *, Args &&...)
{
}

template <typename... Args>
void warning(bool, const char *, Args &&...)
{
}

template <typename... Args>
void error(bool, const char *, Args &&...)
{
}

} // namespace Log
} // namespace OFX
