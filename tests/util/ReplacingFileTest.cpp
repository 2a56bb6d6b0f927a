#include "Util/ReplacingFile.h"

#include "FolderNames.h"
#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;
using vexa::ReplacingFile;

class ReplacingFileTest : public testing::Test {
protected:
    static void writeText(const fs::path &path, const std::string &text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string textOf(const fs::path &path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TempDir dir;
};

// What a forked child reported, or how it ended.
struct ChildRun {
    std::string report;
    int exitCode = -1;
    int signal = 0;
};

constexpr uid_t kNobody = 65534;
constexpr int kCannotDropRights = 77;

// Runs body in a forked child and returns what it reported. An alarm ends
// the child, should it block. As root, which permission bits do not stop,
// the child first becomes user nobody when unprivileged is asked for.
ChildRun runInChild(const std::function<std::string()> &body, bool unprivileged)
{
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return {std::string("pipe: ") + std::strerror(errno)};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::alarm(30);
        if (unprivileged && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(kCannotDropRights);
        std::string report;
        try {
            report = body();
        } catch (const std::exception &error) {
            report = std::string("exception: ") + error.what();
        }
        const bool sent = ::write(channel[1], report.data(), report.size()) == ssize_t(report.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    ChildRun run;
    if (child < 0) {
        run.report = std::string("fork: ") + std::strerror(errno);
        ::close(channel[0]);
        return run;
    }
    char buffer[512];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno != EINTR)
            break;
        if (got > 0)
            run.report.append(buffer, std::size_t(got));
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
        continue;
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
    return run;
}

// How replacing what path holds ended: "replaced", or the error's code and text.
std::string replacingOutcome(const fs::path &path)
{
    try {
        ReplacingFile file(path);
        file.write("new");
        file.commit();
        return "replaced";
    } catch (const std::system_error &error) {
        return std::to_string(error.code().value()) + " " + error.what();
    }
}

TEST_F(ReplacingFileTest, ThePathChangesOnlyOnCommit)
{
    const fs::path path = dir / "look.cube";
    writeText(path, "earlier");
    ReplacingFile file(path);
    file.write("new content");
    EXPECT_EQ(textOf(path), "earlier");
    const std::set<std::string> names = namesIn(dir.path());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_THAT(*names.begin(), testing::StartsWith(".look.cube.")) << "hidden next to the path";
    file.commit();
    EXPECT_EQ(textOf(path), "new content");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"look.cube"});
}

// Without a commit, as after a write that threw, the path is as it was.
TEST_F(ReplacingFileTest, AFileNeverCommittedLeavesNothing)
{
    const fs::path earlier = dir / "earlier.cube", fresh = dir / "fresh.cube";
    writeText(earlier, "earlier");
    for (const fs::path &path : {earlier, fresh}) {
        SCOPED_TRACE(path);
        ReplacingFile file(path);
        file.write("part of it");
    }
    EXPECT_EQ(textOf(earlier), "earlier");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"earlier.cube"});
}

TEST_F(ReplacingFileTest, PathsThatCannotTakeAFile)
{
    struct Row {
        fs::path path;
        std::errc error;
    };
    const Row rows[] = {
        {"", std::errc::no_such_file_or_directory},
        {dir / "missing/look.cube", std::errc::no_such_file_or_directory},
        {dir.path(), std::errc::is_a_directory},
        {dir.path() / "", std::errc::is_a_directory},
        {dir / "missing/", std::errc::is_a_directory},
        {dir / std::string(256, 'n'), std::errc::filename_too_long},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.path);
        try {
            ReplacingFile file(row.path);
            ADD_FAILURE() << "no error raised";
        } catch (const std::system_error &error) {
            EXPECT_EQ(error.code(), row.error);
        }
    }
    EXPECT_TRUE(namesIn(dir.path()).empty());
    std::string hidden = ".";
    hidden += dir.path().filename().string();
    for (const std::string &name : namesIn(dir.path().parent_path()))
        EXPECT_THAT(name, testing::Not(testing::StartsWith(hidden))) << "left next to the folder";
}

// The fresh name of a long one must not be longer than a name can be.
TEST_F(ReplacingFileTest, NamesUpToTheLongestAreReplaced)
{
    for (const std::size_t length : {238u, 250u, 255u}) {
        SCOPED_TRACE(length);
        const fs::path path = dir / std::string(length, 'n');
        writeText(path, "earlier");
        ReplacingFile file(path);
        file.write("new content");
        EXPECT_EQ(textOf(path), "earlier");
        file.commit();
        EXPECT_EQ(textOf(path), "new content");
        EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{path.filename().string()});
        fs::remove(path);
    }
}

// A name in the current folder: an error names that folder, and a file there
// is replaced. As user nobody, who may not write in the test's folder but in
// one it owns.
TEST_F(ReplacingFileTest, ANameInTheCurrentFolder)
{
    const fs::path own = dir / "own";
    fs::permissions(dir.path(), fs::perms(0755));
    fs::create_directory(own);
    ASSERT_EQ(::chown(own.c_str(), kNobody, kNobody), 0);
    const ChildRun run = runInChild(
        [&] {
            std::string report;
            for (const fs::path &folder : {dir.path(), own})
                report += (::chdir(folder.c_str()) == 0 ? replacingOutcome("look.cube") : "cannot enter") + "\n";
            return report;
        },
        true);
    if (run.exitCode == kCannotDropRights)
        GTEST_SKIP() << "cannot become user nobody, and root may write in any folder";
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.report, std::to_string(EACCES) + " cannot create a file in " + dir.path().string() +
                              ": Permission denied\nreplaced\n");
    EXPECT_EQ(textOf(own / "look.cube"), "new");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"own"});
}

// A link at the path stays a link; the file it names gets the new content,
// and is made if it is not there yet.
TEST_F(ReplacingFileTest, ALinkKeepsPointingAtTheReplacedFile)
{
    const struct {
        const char *name;
        bool absolute; // whether the link names its target by an absolute path
        bool targetExists;
    } rows[] = {
        {"to a file", false, true},
        {"to a file not made yet", false, false},
        {"absolute, to a file not made yet", true, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path folder = dir / row.name;
        fs::create_directories(folder / "shared");
        const fs::path target = folder / "shared/look.cube", link = folder / "look.cube";
        if (row.targetExists)
            writeText(target, "earlier");
        fs::create_symlink(row.absolute ? target : fs::path("shared/look.cube"), link);
        ReplacingFile file(link);
        file.write("new");
        file.commit();
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(textOf(target), "new");
        EXPECT_EQ(namesIn(folder), (std::set<std::string>{"look.cube", "shared"}));
        EXPECT_EQ(namesIn(folder / "shared"), std::set<std::string>{"look.cube"});
    }
}

// Links that lead back to themselves never reach a file.
TEST_F(ReplacingFileTest, LinksInACircleAreRefused)
{
    fs::create_symlink("there.cube", dir / "here.cube");
    fs::create_symlink("here.cube", dir / "there.cube");
    EXPECT_EQ(replacingOutcome(dir / "here.cube"),
              std::to_string(ELOOP) + " cannot resolve " + (dir / "here.cube").string() +
                  ": Too many levels of symbolic links");
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"here.cube", "there.cube"}));
}

TEST_F(ReplacingFileTest, TheReplacedFileKeepsItsPermissions)
{
    const fs::path path = dir / "look.cube";
    writeText(path, "earlier");
    fs::permissions(path, fs::perms(0751));
    ReplacingFile file(path);
    file.write("new");
    file.commit();
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0751));
}

// A file made read-only is refused like a direct write would be, even though
// its folder would let it be renamed over.
TEST_F(ReplacingFileTest, AReadOnlyFileIsRefusedAndKept)
{
    const fs::path own = dir / "own", path = own / "look.cube";
    fs::permissions(dir.path(), fs::perms(0755));
    fs::create_directory(own);
    writeText(path, "earlier");
    fs::permissions(path, fs::perms(0444));
    ASSERT_EQ(::chown(own.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
    const ChildRun run = runInChild([&] { return replacingOutcome(path); }, true);
    if (run.exitCode == kCannotDropRights)
        GTEST_SKIP() << "cannot become user nobody, and root writes any file";
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.report, std::to_string(EACCES) + " cannot write " + path.string() + ": Permission denied");
    EXPECT_EQ(textOf(path), "earlier");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0444));
    EXPECT_EQ(namesIn(own), std::set<std::string>{"look.cube"});
}

// A pipe cannot be replaced: what is written goes through it, and it stays.
TEST_F(ReplacingFileTest, APipeIsWrittenThrough)
{
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    {
        ReplacingFile file(fifo);
        file.write("through");
        file.commit();
    }
    char buffer[16] = {};
    EXPECT_EQ(::read(reader, buffer, sizeof buffer), 7);
    ::close(reader);
    EXPECT_EQ(std::string(buffer), "through");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"pipe"});
}

// Nobody reads the pipe: the open fails at once instead of waiting for a
// reader forever (the child's alarm ends it should it wait).
TEST_F(ReplacingFileTest, APipeNobodyReadsIsAnError)
{
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const ChildRun run = runInChild([&] { return replacingOutcome(fifo); }, false);
    ASSERT_NE(run.signal, SIGALRM) << "the open waited for a reader";
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.report, std::to_string(ENXIO) + " cannot open " + fifo.string() + ": No such device or address");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"pipe"});
}

} // namespace
