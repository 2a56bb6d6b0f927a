/*
 * Tests PluginLogExcerpt, which is made from a log's path before a render and asked afterwards for
 * the lines the log gained since. Each table row sets the log, makes the excerpt, sets the log
 * again and compares the report; a second test puts a folder at the path.
 */
#include "tools/ofx-render/PluginLog.h"

#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

// An empty optional removes the log; trunc makes the file hold exactly the text, whatever a
// previous row left there.
void putLog(const std::string &path, const std::optional<std::string> &text)
{
    if (!text) {
        std::filesystem::remove(path);
        return;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << *text;
}

// The log as it stands when the excerpt is made and when it is reported.
TEST(PluginLogExcerpt, ReportsTheLinesTheLogGainedMeanwhile)
{
    TempDir dir;
    const std::string path = dir.file("plugin.log");
    const std::string log = "the plug-in's log " + path;
    const struct {
        const char *name;
        std::optional<std::string> before, after;
        std::string report;
    } rows[] = {
        {"nothing appended", "old 1\nold 2\n", "old 1\nold 2\n", log + " has no line from this render"},
        {"lines appended", "old 1\nold 2\n", "old 1\nold 2\nnew 1\nnew 2\n",
         log + " has these lines from this render:\nnew 1\nnew 2"},
        {"a line without its end", "old\n", "old\nnew", log + " has these lines from this render:\nnew"},
        {"rotated to a shorter log", "old 1\nold 2\n", "new\n", log + " has these lines from this render:\nnew"},
        {"made meanwhile", std::nullopt, "new\n", log + " has these lines from this render:\nnew"},
        {"empty before and after", "", "", log + " has no line from this render"},
        {"never made", std::nullopt, std::nullopt,
         log + " could not be read (No such file or directory); where the plug-in cannot open it either, its lines "
               "went to standard error"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        putLog(path, row.before);
        // Made between the two writes, so it sees row.before while report() sees row.after.
        const PluginLogExcerpt excerpt(path);
        putLog(path, row.after);
        EXPECT_EQ(excerpt.report(), row.report);
    }
}

// A log that is there but cannot be read does not pass for one without new
// lines.
TEST(PluginLogExcerpt, ALogThatCannotBeReadSaysSo)
{
    TempDir dir;
    const std::string path = dir.file("plugin.log");
    // A folder at the path exists yet cannot be read as a log, so the report must say so rather
    // than claim there is no new line.
    std::filesystem::create_directory(path);
    EXPECT_THAT(PluginLogExcerpt(path).report(),
                testing::StartsWith("the plug-in's log " + path + " could not be read ("));
}

} // namespace
