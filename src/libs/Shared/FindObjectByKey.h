#pragma once

// A search of a JSON tree for members of a given name.

#include <nlohmann/json.hpp>

#include <functional>
#include <string_view>

namespace vexa {

using JsonVisitor = std::function<void(const nlohmann::json &)>;

// Depth first in the library's item order: object members in name order,
// array elements named by their decimal index, any other value but null as
// one item with the empty name. A matching item is reported before anything
// inside it, and the walk goes on inside it. Each object or array entered is
// walked with its own copy of the callback, taken when it is entered. An
// exception from the callback ends the walk.
//
// The walk keeps its path on the heap, so any depth of nesting that fits in
// memory is walked without growing the call stack.
void FindObjectByKey(const nlohmann::json &j, std::string_view key, JsonVisitor callback);

} // namespace vexa
