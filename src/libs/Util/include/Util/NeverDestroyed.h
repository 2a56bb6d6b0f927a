#pragma once

#include <utility>

namespace vexa {

// A process-wide object that is never destroyed and is no heap object of its
// own: a host's render threads may still use it while the process exits, and
// a binary that its host unloads (which empties such caches) and closes
// leaves nothing of it behind.
template <typename T>
class NeverDestroyed {
public:
    template <typename... Args>
    explicit NeverDestroyed(Args &&...args) : value_(std::forward<Args>(args)...)
    {
    }
    ~NeverDestroyed() {}
    NeverDestroyed(const NeverDestroyed &) = delete;
    NeverDestroyed &operator=(const NeverDestroyed &) = delete;

    T &get() { return value_; }

private:
    union {
        T value_;
    };
};

} // namespace vexa
