#include "shared/Logger.h"

#include "Occurrences.h"
#include "Shared/LooksLog.h"
#include "Spdlog/Spdlog.h"
#include "TempDir.h"
#include "Util/Assert.h"

#include <spdlog/sinks/null_sink.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the exit-time check of a child knows. Plain values: the exit
// destroys nothing of them.
std::atomic<bool> g_registryDestroyed{false};
const char *g_childRoot = nullptr;

// A sink that notes its end: held only by a logger held only by spdlog's
// registry, it goes with the registry.
class RegistryEndSink : public spdlog::sinks::null_sink_mt {
public:
    RegistryEndSink() = default;
    RegistryEndSink(const RegistryEndSink &) = delete;
    RegistryEndSink &operator=(const RegistryEndSink &) = delete;
    ~RegistryEndSink() override { g_registryDestroyed = true; }
};

// Runs after spdlog's registry is destroyed: the file logger made now must
// write its lines without being registered in what is left of it.
void logAfterTheRegistry()
{
    if (!g_registryDestroyed) {
        std::fputs("spdlog's registry was still there at exit\n", stderr);
        ::_exit(3);
    }
    glLog::s_logger.reset();
    auto &logger = glLog::detail::GetLoggerUnder(g_childRoot);
    logger->error("after spdlog's registry");
    logger->flush();
    std::ifstream in(std::string(g_childRoot) + "Logs/Shadeforge-OFX.log");
    std::stringstream text;
    text << in.rdbuf();
    const bool written = text.str().find("[error] after spdlog's registry\n") != std::string::npos;
    fs::remove_all(fs::path(g_childRoot).parent_path().parent_path());
    ::_exit(written ? 0 : 4);
}

// The line a failed assertion of the children below must leave in the
// plug-in's log file.
constexpr const char *kAssertionLine = "[critical] Assertion failed: a broken invariant in Here.cpp:7\n";

// The child's terminate hook, the last thing a failed assertion does: the
// line must be in the log file by then.
void checkTheAssertionReachedTheLog()
{
    std::ifstream in(std::string(g_childRoot) + "Logs/Shadeforge-OFX.log");
    std::stringstream text;
    text << in.rdbuf();
    const bool logged = text.str().find(kAssertionLine) != std::string::npos;
    fs::remove_all(fs::path(g_childRoot).parent_path().parent_path());
    ::_exit(logged ? 0 : 4);
}

void failAnAssertion()
{
    vexa::assertion_failed("a broken invariant", "Here.cpp", 7);
}

void failAnAssertionAfterTheRegistry()
{
    if (!g_registryDestroyed) {
        std::fputs("spdlog's registry was still there at exit\n", stderr);
        ::_exit(3);
    }
    failAnAssertion();
}

class LoggerTest : public testing::Test {
protected:
    std::string root() const { return (dir.path() / "TintoraAi").string() + "/"; }
    fs::path logFile() const { return dir.path() / "TintoraAi" / "Logs" / "Shadeforge-OFX.log"; }
    TempDir dir;
};

TEST_F(LoggerTest, FirstUseCreatesTheLogFileAndLaterUsesReuseIt)
{
    auto &logger = glLog::detail::GetLoggerUnder(root());
    ASSERT_TRUE(fs::exists(logFile()));
    EXPECT_EQ(&logger, &glLog::s_logger);
    EXPECT_EQ(logger->name(), "Shadeforge OFX");

    fs::remove_all(dir.path() / "TintoraAi");
    EXPECT_EQ(&glLog::detail::GetLoggerUnder(root()), &logger);
    EXPECT_FALSE(fs::exists(dir.path() / "TintoraAi")) << "a created logger must not touch the file system again";
}

TEST_F(LoggerTest, LinesFollowThePatternAndDebugIsDropped)
{
    auto &logger = glLog::detail::GetLoggerUnder(root());
    SPDLOG_LOGGER_INFO(logger, "Logging started");
    SPDLOG_LOGGER_DEBUG(logger, "not for the file");
    logger->debug("not for the file either");
    SPDLOG_LOGGER_ERROR(logger, "Unable to create folder {}", "/x");
    logger->flush();

    const std::string text = readFile(logFile());
    const std::regex lines(R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}\] \[Shadeforge OFX\] \[info\] Logging started
\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}\] \[Shadeforge OFX\] \[error\] Unable to create folder /x
)");
    EXPECT_TRUE(std::regex_match(text, lines)) << text;
}

TEST_F(LoggerTest, UnopenableLogGoesToStandardErrorAndIsRetriedLater)
{
    // The root's parent does not exist yet, so no Logs folder can be made.
    const std::string orphanRoot = (dir.path() / "later" / "TintoraAi").string() + "/";
    testing::internal::CaptureStderr();
    auto &fallback = glLog::detail::GetLoggerUnder(orphanRoot);
    fallback->info("still reported");
    fallback->flush();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(&fallback, &glLog::s_logger);
    EXPECT_FALSE(glLog::s_logger);
    EXPECT_NE(errors.find("cannot open the log file"), std::string::npos) << errors;
    EXPECT_NE(errors.find("[Shadeforge OFX] [info] still reported"), std::string::npos) << errors;

    fs::create_directories(dir.path() / "later");
    auto &logger = glLog::detail::GetLoggerUnder(orphanRoot);
    EXPECT_EQ(&logger, &glLog::s_logger);
    EXPECT_TRUE(fs::exists(dir.path() / "later" / "TintoraAi" / "Logs" / "Shadeforge-OFX.log"));
}

// Every call tries the file again, but says why it cannot once per process.
// Each case runs in a fresh process (a re-run of this test, whatever the
// parent already reported) that logs three times, as one render does.
TEST_F(LoggerTest, AnUnopenableLogIsReportedOncePerProcessAndMessagesStillReachStandardError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char *name;
        void (*prepare)(const fs::path &root);
    } rows[] = {
        // The root's parent is missing, so no Logs folder can be made.
        {"missing folder", [](const fs::path &) {}},
        // A folder where the file should be.
        {"file that cannot be opened",
         [](const fs::path &root) { fs::create_directories(root / "Logs" / "Shadeforge-OFX.log"); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EXIT(
            {
                const fs::path root = dir.path() / "place" / "TintoraAi";
                row.prepare(root);
                for (int call = 1; call <= 3; ++call)
                    glLog::detail::GetLoggerUnder(root.string() + "/")->error("message {}", call);
                std::exit(glLog::s_logger ? 1 : 0);
            },
            testing::ExitedWithCode(0),
            testing::AllOf(testing::ResultOf(
                               [](const std::string &errors) {
                                   return occurrences(errors, "cannot open the log file");
                               },
                               1u),
                           testing::HasSubstr("[error] message 1\n"), testing::HasSubstr("[error] message 2\n"),
                           testing::HasSubstr("[error] message 3\n")));
    }
}

TEST_F(LoggerTest, ConcurrentFirstCallsAllGetTheFileLogger)
{
    constexpr int kThreads = 16;
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        // Back to "not created", as after a failed attempt.
        glLog::s_logger.reset();
        spdlog::drop("Shadeforge OFX");
        std::barrier start(kThreads);
        std::atomic<int> fallbacks{0};
        testing::internal::CaptureStderr();
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&] {
                start.arrive_and_wait();
                if (&glLog::detail::GetLoggerUnder(root()) != &glLog::s_logger)
                    ++fallbacks;
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(fallbacks, 0) << "threads were sent to standard error while the log file was being opened";
        EXPECT_TRUE(glLog::s_logger);
    }
}

// Other parts of the process find the plug-in's logger by its name.
TEST_F(LoggerTest, FileLoggerIsRegisteredUnderItsName)
{
    auto &logger = glLog::detail::GetLoggerUnder(root());
    const std::shared_ptr<spdlog::logger> found = spdlog::get("Shadeforge OFX");
    ASSERT_EQ(found, logger);
    found->warn("found by name");
    found->flush();
    EXPECT_NE(readFile(logFile()).find("[warning] found by name\n"), std::string::npos) << readFile(logFile());
}

// The look library logs wherever the plug-in does, not into spdlog's
// default logger, which spdlog's registry destroys at exit.
TEST_F(LoggerTest, TheLookLibraryLogsIntoThePluginsLog)
{
    auto &logger = glLog::detail::GetLoggerUnder(root());
    ASSERT_EQ(&glLog::GetLogger(), &logger);
    vexa::looksLog().error("from the look library");
    logger->flush();
    EXPECT_NE(readFile(logFile()).find("[error] from the look library\n"), std::string::npos) << readFile(logFile());
}

// A host's thread may open the log while the host exits, after spdlog's
// registry is gone. In a fresh process (a re-run of this test) whose
// exit-time check runs after the registry's end.
TEST_F(LoggerTest, ALoggerMadeAfterSpdlogsRegistryEndedStillWrites)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Before anything makes the registry, so that it runs after the
            // registry's destructor.
            std::atexit(logAfterTheRegistry);
            spdlog::register_logger(
                std::make_shared<spdlog::logger>("registry end", std::make_shared<RegistryEndSink>()));
            // Never freed: the exit-time check reads it.
            g_childRoot = (new std::string(root()))->c_str();
            glLog::detail::GetLoggerUnder(g_childRoot)->info("before the exit");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// A broken invariant ends the host's process: why it did must be in the
// plug-in's log file, where the user's report finds it, also when a thread
// of the host breaks one as it exits, after spdlog's registry is gone. In a
// fresh process (a re-run of this test) whose terminate hook checks the file.
TEST_F(LoggerTest, AFailedAssertionIsLoggedIntoThePluginsLog)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char *what;
        bool atExit;
    } cases[] = {
        {"while the host runs", false},
        {"as the host exits, after spdlog's registry", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                vexa::set_terminate(checkTheAssertionReachedTheLog);
                // Before anything makes the registry, so that it runs after
                // the registry's destructor.
                if (c.atExit)
                    std::atexit(failAnAssertionAfterTheRegistry);
                spdlog::register_logger(
                    std::make_shared<spdlog::logger>("registry end", std::make_shared<RegistryEndSink>()));
                // Never freed: the terminate hook reads it.
                g_childRoot = (new std::string(root()))->c_str();
                glLog::detail::GetLoggerUnder(g_childRoot)->info("before the assertion");
                if (!c.atExit)
                    failAnAssertion();
                std::exit(0);
            },
            testing::ExitedWithCode(0), "");
    }
}

// What the unload action does before a host may close the binary: the file
// is closed with every line in it, and the next use opens it again under the
// same name, as a first load does.
TEST_F(LoggerTest, ReleasedLoggersCloseTheFileAndTheNextUseStartsAfresh)
{
    glLog::detail::GetLoggerUnder(root())->info("before the release");
    glLog::ReleaseLoggers();
    EXPECT_FALSE(glLog::s_logger);
    EXPECT_FALSE(spdlog::get("Shadeforge OFX"));
    for (const fs::directory_entry &entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        EXPECT_NE(fs::read_symlink(entry.path(), error), logFile()) << "the log file is still open";
    }
    EXPECT_NE(readFile(logFile()).find("[info] before the release\n"), std::string::npos) << readFile(logFile());

    testing::internal::CaptureStderr();
    auto &logger = glLog::detail::GetLoggerUnder(root());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(&logger, &glLog::s_logger);
    EXPECT_EQ(spdlog::get("Shadeforge OFX"), logger);
}

// A new session continues the file of the last one instead of pushing it
// aside, so a crash report still finds the lines before the restart.
TEST_F(LoggerTest, AnEarlierLogIsContinued)
{
    fs::create_directories(logFile().parent_path());
    std::ofstream(logFile()) << "line of an earlier session\n";
    auto &logger = glLog::detail::GetLoggerUnder(root());
    logger->info("Logging started");
    logger->flush();
    const std::string text = readFile(logFile());
    EXPECT_TRUE(text.starts_with("line of an earlier session\n")) << text;
    EXPECT_NE(text.find("[info] Logging started\n"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(logFile().parent_path() / "Shadeforge-OFX.1.log"));
}

TEST_F(LoggerTest, FullFileRotatesKeepingFourOlderFiles)
{
    auto &logger = glLog::detail::GetLoggerUnder(root());
    const std::string line(1000, 'x');
    // About 26 MiB: enough to fill the current file and all four older ones.
    for (int i = 0; i < 27000; ++i)
        logger->info(line);
    logger->flush();

    const fs::path logs = dir.path() / "TintoraAi" / "Logs";
    for (int index = 1; index <= 4; ++index) {
        const fs::path rotated = logs / ("Shadeforge-OFX." + std::to_string(index) + ".log");
        ASSERT_TRUE(fs::exists(rotated)) << rotated;
        EXPECT_LE(fs::file_size(rotated), 5242880u);
        EXPECT_GT(fs::file_size(rotated), 5242880u - 2000);
    }
    EXPECT_FALSE(fs::exists(logs / "Shadeforge-OFX.5.log"));
    EXPECT_LE(fs::file_size(logs / "Shadeforge-OFX.log"), 5242880u);
}

} // namespace
