#pragma once

#include "TempDir.h"

#include "shared/Logger.h"
#include "shared/X02Path.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// A dialog test in its own process with its own folder. The environment asks
// for a UTF-8 locale, so GTK would switch the process to it if it were
// allowed to touch the locale at all.
class DialogFixture : public testing::Test
{
protected:
    void SetUp() override { ::setenv("LC_ALL", "C.UTF-8", 1); }

    // The plug-in's log in the test's private application folder tree.
    static std::string logText()
    {
        glLog::GetLogger()->flush();
        std::ifstream in(std::string(kX02InstallRoot) + "Logs/Shadeforge-OFX.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static std::string processLocale() { return std::setlocale(LC_ALL, nullptr); }

    TempDir folder;
};
