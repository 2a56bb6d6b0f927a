/*
 * Walks a JSON tree depth first with a stack of item iterators, calling the callback on each item
 * whose name matches the key.
 */
#include "Shared/FindObjectByKey.h"

#include <utility>
#include <vector>

namespace vexa {

namespace {

using Items = decltype(std::declval<const nlohmann::json &>().items());
using Item = decltype(std::declval<Items &>().begin());

// One object or array on the path from the root, with the item the walk is at.
struct Level {
    Item next;
    Item end;
    JsonVisitor callback;
};

Level levelOf(const nlohmann::json &j, JsonVisitor callback)
{
    Items items = j.items();
    return {items.begin(), items.end(), std::move(callback)};
}

} // namespace

void FindObjectByKey(const nlohmann::json &j, std::string_view key, JsonVisitor callback)
{
    std::vector<Level> path;
    path.push_back(levelOf(j, std::move(callback)));
    while (!path.empty()) {
        // The reference is not used after the push below, which may reallocate path and leave it
        // dangling.
        Level &level = path.back();
        if (level.next == level.end) {
            path.pop_back();
            continue;
        }
        const Item item = level.next;
        // The iterator is advanced before descending, so that returning to this level resumes at
        // the following item.
        ++level.next;
        const nlohmann::json &value = item.value();
        if (level.callback && item.key() == key)
            level.callback(value);
        if (value.is_structured())
            path.push_back(levelOf(value, level.callback));
    }
}

} // namespace vexa
