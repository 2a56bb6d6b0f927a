#pragma once

#include "shared/CatalogueMatch.h"
#include "shared/LUTCatalogue.h"
#include "shared/NameMatching.h"
#include "TempDir.h"
#include "tests/luts/LookFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

// A matched catalogue without a look library, to which a test adds looks as
// the library pass would: key the look's NAME, row name its normalised form.
// Each added look is a real document on disk carrying an identity LUT (1D in
// the contrast table, whose stage reads a curve), so renders can load it.
class CatalogueFixture : public ::testing::Test {
protected:
    void SetUp() override { matchLUTs(); }

    static std::string fileOf(const std::string &table, const std::string &key)
    {
        return libraryDir().file(table + "/" + key + ".x01");
    }

    static const TempDir &libraryDir()
    {
        static const TempDir dir;
        return dir;
    }

    static std::string uidOf(const std::string &table, const std::string &key) { return table + "#" + key; }

    static void addLooks(const std::string &table, std::initializer_list<std::string> keys)
    {
        std::filesystem::create_directories(libraryDir() / table);
        for (const std::string &key : keys) {
            g_lutCategories[table][key] = LUT{normalize(key), fileOf(table, key), uidOf(table, key)};
            lutstest::writeIdentityLutDocument(fileOf(table, key), table == "g_contrastLUTs" ? 1 : 3);
        }
    }
};
