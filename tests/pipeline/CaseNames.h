#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// A parameterised case's description as a GoogleTest name: every character
// that is not a letter or digit becomes "_".
template <typename Case> std::string caseName(const testing::TestParamInfo<Case>& info)
{
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}
