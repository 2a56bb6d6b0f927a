/*
 * Runs ofx-render, or the program at path, in a child made by runInChild, optionally after prepare
 * and as another identity, and gathers its exit code and standard error into a ToolRun. Standard
 * error goes to a temporary file opened in the parent. Failures before the exec return
 * kCannotPrepare with their reason, and a signal that ended the program is appended to the errors.
 */
#include "ToolRunInChild.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

ToolRun runToolInChild(std::vector<std::string> args, const std::function<std::string()> &prepare)
{
    return runProgramInChild(OFX_RENDER_PATH, std::move(args), prepare, std::nullopt);
}

ToolRun runProgramInChild(const std::string &path, std::vector<std::string> args,
                          const std::function<std::string()> &prepare, const std::optional<Identity> &as)
{
    args.insert(args.begin(), path);
    std::vector<char *> argv;
    // The pointers point into args, which stays alive and unchanged until the child execs.
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The tool's standard error, in a file opened before the child becomes
    // someone who could not open it.
    const std::unique_ptr<FILE, decltype(&std::fclose)> errors(std::tmpfile(), &std::fclose);
    if (!errors)
        return {kCannotPrepare, std::string("cannot make a file for the errors: ") + std::strerror(errno)};
    // The child's alarm outlives the exec: a tool that hangs is ended.
    const ChildRun child = runInChild(
        [&] {
            const std::string failure = prepare ? prepare() : std::string();
            if (!failure.empty())
                return failure;
            // execv returns only on failure, so the next line runs only when dup2 or execv failed,
            // and errno says why.
            if (::dup2(::fileno(errors.get()), STDERR_FILENO) >= 0)
                ::execv(argv[0], argv.data());
            return std::string("cannot start ") + argv[0] + ": " + std::strerror(errno);
        },
        as);
    if (child.exitCode == kCannotTakeIdentity)
        return {kCannotPrepare, "cannot become user " + std::to_string(as->uid)};
    // The lambda returns a text only when prepare or the exec failed, so a non-empty report is
    // taken as that failure.
    if (!child.report.empty())
        return {kCannotPrepare, child.report};
    ToolRun run{child.exitCode, {}};
    std::rewind(errors.get());
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, errors.get())) > 0;)
        run.errors.append(buffer, got);
    if (child.signal == SIGALRM)
        run.errors += "ofx-render did not end in time\n";
    else if (child.signal != 0)
        run.errors += std::string("ofx-render ended with signal ") + strsignal(child.signal) + "\n";
    // Still in the test's output, for a failure's reader.
    std::fputs(run.errors.c_str(), stderr);
    return run;
}
