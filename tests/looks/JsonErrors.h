#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

// What a JSON conversion ended with: 0 when it succeeded, else the id of the
// JSON library's error it raised (3xx type errors, 4xx out-of-range errors)
// and its message. Any other exception passes through and fails the test.
struct JsonOutcome {
    int id = 0;
    std::string message;
};

inline JsonOutcome jsonOutcome(const std::function<void()> &conversion)
{
    try {
        conversion();
    } catch (const nlohmann::json::type_error &error) {
        return {error.id, error.what()};
    } catch (const nlohmann::json::out_of_range &error) {
        return {error.id, error.what()};
    }
    return {};
}
