#pragma once

// A document member that may still be waiting in the document's file.

#include <optional>

namespace vexa {

template <typename T>
struct lazy_field {
    std::optional<T> value;
    // Set once the file was consulted for the value; never cleared.
    bool loaded = false;
};

} // namespace vexa
