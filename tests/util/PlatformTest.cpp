/*
 * Checks the platform queries: the rule that picks which interface addresses to report,
 * GetMachineIP, the process, thread and host identifiers, the resource path, and the app folders.
 * The expected answers come straight from POSIX calls such as getpid, gethostname and getpwuid.
 */
#include "Util/Filesystem.h"
#include "Util/Platform.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sched.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace {

TEST(MachineAddress, SelectionRuleTable)
{
    struct Row {
        int family;
        const char *text;
        bool reported;
    };
    // Only AF_INET and AF_INET6 can be reported, and each family drops only its own exact loopback
    // text.
    const Row rows[] = {
        {AF_INET, "127.0.0.1", false},
        {AF_INET, "127.0.0.2", true}, // only the exact loopback text is skipped
        {AF_INET, "192.168.1.20", true},
        {AF_INET6, "::1", false},
        {AF_INET6, "fe80::1", true},
        {AF_INET6, "127.0.0.1", true}, // each family skips its own loopback text
        {AF_INET, "::1", true},
        {AF_PACKET, "00:11:22:33:44:55", false},
        {AF_UNIX, "192.168.1.20", false},
    };
    for (const Row &row : rows)
        EXPECT_EQ(vexa::isReportableMachineAddress(row.family, row.text), row.reported)
            << row.family << " " << row.text;
}

TEST(MachineAddress, AnswerIsEmptyOrANonLoopbackAddress)
{
    // The name passed in does not change the answer: two different names give the same address.
    // That address is empty or not a loopback text.
    const std::string address = vexa::GetMachineIP("ignored");
    EXPECT_NE(address, "127.0.0.1");
    EXPECT_NE(address, "::1");
    EXPECT_EQ(address, vexa::GetMachineIP("another name"));
}

TEST(MachineAddressDeathTest, LoopbackOnlyMachineHasNoAddress)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a private network namespace needs root";
    // A fresh network namespace holds nothing but its loopback interface.
    EXPECT_EXIT(
        {
            if (unshare(CLONE_NEWNET) != 0)
                std::_Exit(2);
            std::_Exit(vexa::GetMachineIP("").empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ProcessQueries, ProcessAndHostName)
{
    EXPECT_EQ(vexa::GetCurrentProcessId(), getpid());
    char expected[256] = {};
    // One byte of the buffer is held back and zeroed, so the name is always terminated.
    // GetHostName must match its first 64 characters.
    ASSERT_EQ(gethostname(expected, sizeof expected - 1), 0);
    EXPECT_EQ(vexa::GetHostName(), std::string(expected).substr(0, 64));
}

TEST(ProcessQueries, ThreadIdIsStablePerThreadAndDiffersBetweenThreads)
{
    const std::uint64_t mine = vexa::GetThreadId();
    EXPECT_EQ(vexa::GetThreadId(), mine);
    std::uint64_t other = mine;
    // The id is read on a second thread while the main thread is still alive, so the two ids must
    // differ.
    std::thread([&other] { other = vexa::GetThreadId(); }).join();
    EXPECT_NE(other, mine);
}

TEST(ProcessQueries, ResourcePath)
{
    const std::filesystem::path path = vexa::GetResourcePath("guide.png");
    EXPECT_TRUE(path.is_absolute());
    // The path is absolute and ends in src/res/ plus the name. A null name gives the folder
    // itself, with its trailing slash.
    EXPECT_TRUE(path.native().ends_with("/src/res/guide.png")) << path;
    EXPECT_TRUE(vexa::GetResourcePath(nullptr).native().ends_with("/src/res/"));
}

TEST(OsAppFolders, SharedAndPerUserRoots)
{
    EXPECT_EQ(vexa::os_app_shared_path(), std::filesystem::path("/usr/local"));
    const passwd *entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    // The per-user root is built from the home folder in the password database, not from an
    // environment variable.
    EXPECT_EQ(vexa::os_app_support_path(), std::filesystem::path(entry->pw_dir) / ".local/share");
}

} // namespace
