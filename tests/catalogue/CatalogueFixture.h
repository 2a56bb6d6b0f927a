#pragma once

#include "shared/CatalogueMatch.h"
#include "shared/LUTCatalogue.h"
#include "shared/NameMatching.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

// A matched catalogue without a look library, to which a test adds looks as
// the library pass would: key the look's NAME, row name its normalised form.
class CatalogueFixture : public ::testing::Test {
protected:
    void SetUp() override { matchLUTs(); }

    static std::string fileOf(const std::string &table, const std::string &key)
    {
        return "/library/" + table + "/" + key + ".x01";
    }

    static std::string uidOf(const std::string &table, const std::string &key) { return table + "#" + key; }

    static void addLooks(const std::string &table, std::initializer_list<std::string> keys)
    {
        for (const std::string &key : keys)
            g_lutCategories[table][key] = LUT{normalize(key), fileOf(table, key), uidOf(table, key)};
    }
};
