#pragma once

#include "PluginLog.h"
#include "TempDir.h"

#include "shared/PluginPath.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

// The plug-in linked into a test finds its dialogs where a host's plug-in
// does: in the dialog module of the built bundle.
inline void useTheBuiltBundlesDialogs()
{
    const char* bundle = std::getenv("SHADEFORGE_BUNDLE");
    ASSERT_NE(bundle, nullptr) << "SHADEFORGE_BUNDLE is not set";
    g_pluginPath = bundle;
}

// A dialog test in its own process with its own folder. The environment asks
// for a UTF-8 locale, so GTK would switch the process to it if it were
// allowed to touch the locale at all.
class DialogFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("LC_ALL", "C.UTF-8", 1);
        useTheBuiltBundlesDialogs();
    }

    static std::string processLocale() { return std::setlocale(LC_ALL, nullptr); }

    TempDir folder;
};
