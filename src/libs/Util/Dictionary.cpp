/*
 * A key/value store whose values are an integer, number, flag, text, or an owned nested Dictionary
 * or DArray. Items sit in a vector in insertion order and are found by a linear search on the key.
 * set replaces a value in place or appends a new item. Values can only be moved, so makeCopy and
 * MakeCopy build deep copies recursively.
 */
#include "Util/Dictionary.h"

#include "Util/DictionaryConversions.h"

#include <algorithm>

namespace vexa {

DValue::DValue(std::int64_t integer) : content_(integer) {}
DValue::DValue(double number) : content_(number) {}
DValue::DValue(bool truth) : content_(truth) {}
DValue::DValue(std::string text) : content_(std::move(text)) {}
DValue::DValue(Dictionary &&dictionary) : content_(std::make_unique<Dictionary>(std::move(dictionary))) {}
DValue::DValue(DArray &&array) : content_(std::make_unique<DArray>(std::move(array))) {}

// The moved-from value is left holding integer 0, so its owned container goes to the new value and
// the source stays usable.
DValue::DValue(DValue &&other) noexcept : content_(std::exchange(other.content_, std::int64_t{0})) {}

DValue &DValue::operator=(DValue &&other) noexcept
{
    content_ = std::exchange(other.content_, std::int64_t{0});
    return *this;
}
DValue::~DValue() = default;

std::vector<Dictionary::Item>::const_iterator Dictionary::findItem(std::string_view key) const
{
    return std::find_if(items.begin(), items.end(), [key](const Item &item) { return item.first == key; });
}

std::vector<Dictionary::Item>::iterator Dictionary::findItem(std::string_view key)
{
    // Reuses the const search and turns the found position into a mutable iterator by its offset
    // from the start.
    return items.begin() + (std::as_const(*this).findItem(key) - items.cbegin());
}

const DValue *Dictionary::find(std::string_view key) const
{
    const auto item = findItem(key);
    return item == items.end() ? nullptr : &item->second;
}

DValue *Dictionary::find(std::string_view key)
{
    // The const_cast is sound here because the object reached through this overload is itself
    // non-const.
    return const_cast<DValue *>(std::as_const(*this).find(key));
}

bool Dictionary::contains(std::string_view key) const
{
    return findItem(key) != items.end();
}

// An existing key keeps its position and takes the new value. A new key is appended at the end, so
// keys stay unique when set is used.
void Dictionary::set(std::string_view key, DValue value)
{
    if (DValue *existing = find(key))
        *existing = std::move(value);
    else
        items.emplace_back(std::string(key), std::move(value));
}

void Dictionary::set(std::string_view key, const char *text)
{
    set(key, ToDValue(text));
}

void Dictionary::set(std::string_view key, Dictionary &&dictionary)
{
    set(key, ToDValue(std::move(dictionary)));
}

void Dictionary::set(std::string_view key, DArray &&array)
{
    set(key, ToDValue(std::move(array)));
}

void Dictionary::set(std::string_view key, bool truth)
{
    set(key, ToDValue(truth));
}

void Dictionary::set(std::string_view key, std::int32_t integer)
{
    set(key, ToDValue(integer));
}

void Dictionary::set(std::string_view key, std::int64_t integer)
{
    set(key, ToDValue(integer));
}

void Dictionary::set(std::string_view key, double number)
{
    set(key, ToDValue(number));
}

bool Dictionary::erase(std::string_view key)
{
    const auto item = findItem(key);
    if (item == items.end())
        return false;
    // vector::erase shifts the later items down, so the remaining items keep their order.
    items.erase(item);
    return true;
}

Dictionary Dictionary::makeCopy() const
{
    Dictionary copy;
    copy.items.reserve(items.size());
    for (const Item &item : items)
        copy.items.emplace_back(item.first, MakeCopy(item.second));
    return copy;
}

DArray DArray::makeCopy() const
{
    DArray copy;
    copy.values.reserve(values.size());
    for (const DValue &value : values)
        copy.values.push_back(MakeCopy(value));
    return copy;
}

DValue MakeCopy(const DValue &value)
{
    return std::visit(
        [](const auto &content) {
            using Held = std::decay_t<decltype(content)>;
            // Nested containers are copied through makeCopy, recursing to any depth. Integers,
            // numbers, flags and text are copied directly.
            if constexpr (std::is_same_v<Held, std::unique_ptr<Dictionary>> ||
                          std::is_same_v<Held, std::unique_ptr<DArray>>)
                return DValue(content->makeCopy());
            else
                return DValue(content);
        },
        value.content());
}

} // namespace vexa
