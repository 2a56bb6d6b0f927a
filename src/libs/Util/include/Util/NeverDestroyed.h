#pragma once

#include <type_traits>
#include <utility>

namespace vexa {

// A process-wide object that is never destroyed and is no heap object of its
// own: a host's render threads may still use it while the process exits, and
// a binary that its host unloads (which empties such objects) and closes
// leaves nothing of it behind. Its constructor is constexpr where T's is, so
// a namespace-scope one can be constinit and is ready before any code runs.
template <typename T>
class NeverDestroyed {
public:
    template <typename... Args>
        requires(!std::is_aggregate_v<T>)
    constexpr explicit NeverDestroyed(Args &&...args) : value_(std::forward<Args>(args)...)
    {
    }
    // Clang before 16 cannot initialise an aggregate from parentheses.
    template <typename... Args>
        requires std::is_aggregate_v<T>
    constexpr explicit NeverDestroyed(Args &&...args) : value_{std::forward<Args>(args)...}
    {
    }
    ~NeverDestroyed() {}
    NeverDestroyed(const NeverDestroyed &) = delete;
    NeverDestroyed &operator=(const NeverDestroyed &) = delete;

    constexpr T &get() { return value_; }

private:
    union {
        T value_;
    };
};

// Empties a string or container and gives back its storage, which clear()
// may keep: how the unload action empties what a never-destroyed object
// holds, so that the closed binary leaves no memory behind.
template <typename T>
void releaseContents(T &value)
{
    T().swap(value);
}

} // namespace vexa
