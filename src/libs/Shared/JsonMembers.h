#pragma once

// Records whose JSON form is one object member per data member, described
// once by a table of names and member pointers in reading order.

#include "Shared/JsonAdapters.h"

#include <nlohmann/json.hpp>

#include <tuple>

namespace vexa {

template <typename Record, typename Member>
struct JsonMember {
    const char *name;
    Member Record::*pointer;
};
// Spelled out for compilers that deduce no aggregate's arguments (clang
// before 17, which builds the fuzz harnesses).
template <typename Record, typename Member>
JsonMember(const char *, Member Record::*) -> JsonMember<Record, Member>;

template <typename Record, typename... Members>
void writeJsonMembers(nlohmann::json &j, const Record &record,
                      const std::tuple<JsonMember<Record, Members>...> &members)
{
    j = nlohmann::json::object();
    std::apply([&](const auto &...member) { ((j[member.name] = record.*member.pointer), ...); }, members);
}

// Every member is required and taken with checked access in table order; the
// first one missing or of a refused kind stops the reading with the
// library's error, and the members read before it keep their new values.
template <typename Record, typename... Members>
void readJsonMembers(const nlohmann::json &j, Record &record,
                     const std::tuple<JsonMember<Record, Members>...> &members)
{
    std::apply([&](const auto &...member) { (j.at(member.name).get_to(record.*member.pointer), ...); }, members);
}

} // namespace vexa
