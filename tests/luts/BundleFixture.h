#pragma once

// A private bundle folder whose Contents/Resources/data.bin a test packs with
// entries of its choosing, set as the plug-in's path. Each test case runs in
// its own process, so the process-wide archive reader and caches start empty.

#include "LookFiles.h"
#include "TempDir.h"

#include "ofx/Exceptions.h"
#include "shared/FileArchive.h"
#include "shared/PluginPath.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

class BundleFixture : public testing::Test {
protected:
    void SetUp() override { g_pluginPath = bundle.path().string(); }

    std::string archivePath() const { return bundle.file("Contents/Resources/data.bin"); }

    // Packs entries (name → bytes) as the bundle's archive, replacing any
    // earlier one, and closes the process-wide reader so that its next use
    // opens the new file.
    void packArchive(const std::map<std::string, std::string> &entries)
    {
        std::filesystem::create_directories(bundle.path() / "Contents/Resources");
        FileArchive writer;
        int index = 0;
        for (const auto &[name, bytes] : entries) {
            const std::string file = staging.file(std::to_string(index++));
            std::ofstream(file, std::ios::binary) << bytes;
            ASSERT_TRUE(writer.addFile(file, name)) << name;
        }
        ASSERT_TRUE(writer.writeArchive(archivePath()));
        FileArchive::getInstance()->closeArchive();
    }

    // Runs call and answers the OpenFX status it raised (0 when none).
    template <typename Call>
    static int raisedStatus(Call call)
    {
        try {
            call();
        } catch (const OFX::Exception::Suite &e) {
            return e.status();
        }
        return 0;
    }

    TempDir bundle;
    TempDir staging;
    lutstest::CapturedPluginLog log;
};
