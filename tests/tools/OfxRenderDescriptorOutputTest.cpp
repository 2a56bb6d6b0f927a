#include "ToolRun.h"
#include "ToolRunInChild.h"

#include "FolderNames.h"
#include "ReplacingFileChecks.h"
#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// An output named through a descriptor the shell opened is refused with the
// reason, before the render: the tool replaces files, and replacing the log
// that `--output /dev/stdout >> app.log` appends to would throw its earlier
// lines away; a deleted file behind /dev/fd/N has no name to give a file.
TEST(OfxRender, RefusesAnOutputNamedThroughADescriptor)
{
    const struct {
        const char *output;
        int descriptor; // where the shell opened the log
        bool deleted;   // the log is deleted once open
        std::set<std::string> namesAfter;
    } rows[] = {
        {"/dev/stdout", STDOUT_FILENO, false, {"app.log"}},
        {"/dev/fd/3", 3, false, {"app.log"}},
        {"/proc/self/fd/3", 3, false, {"app.log"}},
        {"/dev/fd/3", 3, true, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.output) + (row.deleted ? " of a deleted file" : ""));
        const TempDir dir;
        const fs::path log = dir / "app.log";
        writeText(log, "earlier lines\n");
        const ToolRun run = runToolInChild({"--bundle", bundle(), "--size", "8x8", "--output", row.output}, [&] {
            const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND);
            if (fd < 0 || ::dup2(fd, row.descriptor) < 0 || (row.deleted && ::unlink(log.c_str()) != 0))
                return std::string("cannot open the log: ") + std::strerror(errno);
            return std::string();
        });
        ASSERT_NE(run.code, kCannotPrepare) << run.errors;
        EXPECT_EQ(run.code, 1);
        EXPECT_THAT(run.errors, testing::StartsWith("ofx-render: cannot write " + std::string(row.output) + ": " +
                                                    row.output + " names an open descriptor"));
        EXPECT_EQ(namesIn(dir.path()), row.namesAfter);
        if (!row.deleted) {
            EXPECT_EQ(textOf(log), "earlier lines\n");
        }
    }
}

} // namespace
