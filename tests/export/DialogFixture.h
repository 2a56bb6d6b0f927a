#pragma once

#include "PluginLog.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

// A dialog test in its own process with its own folder. The environment asks
// for a UTF-8 locale, so GTK would switch the process to it if it were
// allowed to touch the locale at all.
class DialogFixture : public testing::Test
{
protected:
    void SetUp() override { ::setenv("LC_ALL", "C.UTF-8", 1); }

    static std::string processLocale() { return std::setlocale(LC_ALL, nullptr); }

    TempDir folder;
};
