// Runs under tests/isolated-tree: /usr/local is a private, empty tmpfs.

#include "Util/Filesystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

class AppFoldersTest : public testing::Test {
protected:
    void SetUp() override
    {
        const char *isolated = std::getenv("SHADEFORGE_ISOLATED");
        if (!isolated || std::string(isolated) != "1")
            GTEST_SKIP() << "creates folders under /usr/local; run through tests/isolated-tree";
        ASSERT_TRUE(fs::is_empty("/usr/local"));
    }
};

TEST_F(AppFoldersTest, UtilFolderCreatesTheSharedFolderOnTheWay)
{
    EXPECT_EQ(vexa::vexa_app_util_path(), fs::path("/usr/local/TintoraAi/vexa-shared"));
    EXPECT_TRUE(fs::is_directory("/usr/local/TintoraAi/vexa-shared"));
    // Asking again finds the same folders.
    EXPECT_EQ(vexa::vexa_app_util_path(), fs::path("/usr/local/TintoraAi/vexa-shared"));
}

TEST_F(AppFoldersTest, SharedAndLogFolders)
{
    EXPECT_EQ(vexa::vexa_app_shared_path(), fs::path("/usr/local/TintoraAi"));
    EXPECT_TRUE(fs::is_directory("/usr/local/TintoraAi"));
    EXPECT_EQ(vexa::vexa_app_log_path(), fs::path("/usr/local/TintoraAi/Logs"));
    EXPECT_TRUE(fs::is_directory("/usr/local/TintoraAi/Logs"));
}

TEST_F(AppFoldersTest, WhateverStandsThereIsReturnedAsItIs)
{
    fs::create_directory("/usr/local/TintoraAi");
    std::ofstream("/usr/local/TintoraAi/Logs") << "not a folder";
    EXPECT_EQ(vexa::vexa_app_log_path(), fs::path("/usr/local/TintoraAi/Logs"));
    EXPECT_TRUE(fs::is_regular_file("/usr/local/TintoraAi/Logs"));
}

TEST_F(AppFoldersTest, FileInTheWayOfAParentReportsThePlatformError)
{
    std::ofstream("/usr/local/TintoraAi") << "not a folder";
    // The shared folder is the file itself; below it nothing can be made.
    EXPECT_EQ(vexa::vexa_app_shared_path(), fs::path("/usr/local/TintoraAi"));
    EXPECT_THROW(vexa::vexa_app_util_path(), fs::filesystem_error);
}

TEST_F(AppFoldersTest, ConcurrentCallersAllGetTheFolder)
{
    constexpr int kThreads = 16;
    constexpr int kRounds = 10;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        fs::remove_all("/usr/local/TintoraAi");
        std::barrier start(kThreads);
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&] {
                start.arrive_and_wait();
                try {
                    if (vexa::vexa_app_util_path() != fs::path("/usr/local/TintoraAi/vexa-shared"))
                        ++failures;
                } catch (const std::exception &) {
                    ++failures;
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        EXPECT_EQ(failures, 0) << "a folder made by another caller meanwhile was reported as a failure";
        EXPECT_TRUE(fs::is_directory("/usr/local/TintoraAi/vexa-shared"));
    }
}

} // namespace
