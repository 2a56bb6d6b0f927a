#pragma once

// A small self-describing value tree for settings: a DValue holds one integer,
// number, truth value, text, nested Dictionary or nested DArray. Trees are
// moved, never shared; every copy is an explicit deep copy.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace vexa {

class Dictionary;
class DArray;

class DValue {
public:
    // The alternative's index is the kind index of the value.
    using Content = std::variant<std::int64_t, double, bool, std::string, std::unique_ptr<Dictionary>,
                                 std::unique_ptr<DArray>>;

    explicit DValue(std::int64_t integer);
    explicit DValue(double number);
    explicit DValue(bool truth);
    explicit DValue(std::string text);
    explicit DValue(Dictionary &&dictionary);
    explicit DValue(DArray &&array);
    // Every other type must go through ToDValue, which states its conversion.
    template <typename T>
    DValue(T) = delete;

    // A moved-from value holds the integer 0, so no value is ever left with
    // an absent nested tree.
    DValue(DValue &&other) noexcept;
    DValue &operator=(DValue &&other) noexcept;
    ~DValue();

    const Content &content() const { return content_; }

    // The content as T (a scalar type, Dictionary or DArray), or null when
    // the value is of another kind.
    template <typename T>
    const T *getIf() const
    {
        if constexpr (std::is_same_v<T, Dictionary> || std::is_same_v<T, DArray>) {
            const auto *held = std::get_if<std::unique_ptr<T>>(&content_);
            return held ? held->get() : nullptr;
        } else {
            return std::get_if<T>(&content_);
        }
    }

    template <typename T>
    T *getIf()
    {
        return const_cast<T *>(std::as_const(*this).getIf<T>());
    }

private:
    Content content_;
};

class Dictionary {
public:
    using Item = std::pair<std::string, DValue>;

    std::vector<Item> items;

    std::vector<Item>::iterator findItem(std::string_view key);
    std::vector<Item>::const_iterator findItem(std::string_view key) const;

    // Null when no item has the key.
    DValue *find(std::string_view key);
    const DValue *find(std::string_view key) const;

    bool contains(std::string_view key) const;

    // The nested Dictionary or DArray under the key; null when the key is
    // missing or holds another kind.
    template <typename Nested>
    const Nested *findIf(std::string_view key) const
    {
        const DValue *value = find(key);
        return value ? value->getIf<Nested>() : nullptr;
    }

    template <typename Nested>
    Nested *findIf(std::string_view key)
    {
        return const_cast<Nested *>(std::as_const(*this).findIf<Nested>(key));
    }

    // Replaces the value under the key in place, or appends a new item.
    void set(std::string_view key, DValue value);
    // Throws std::logic_error for a null text and leaves the dictionary unchanged.
    void set(std::string_view key, const char *text);
    void set(std::string_view key, Dictionary &&dictionary);
    void set(std::string_view key, DArray &&array);
    void set(std::string_view key, bool truth);
    void set(std::string_view key, std::int32_t integer);
    void set(std::string_view key, std::int64_t integer);
    void set(std::string_view key, double number);

    // Removes the item and keeps the order of the others; false when absent.
    bool erase(std::string_view key);

    Dictionary makeCopy() const;
};

class DArray {
public:
    std::vector<DValue> values;

    DArray makeCopy() const;
};

DValue MakeCopy(const DValue &value);

} // namespace vexa
