/*
 * Runs a test body in a forked child, returns the body's report through a pipe and then the
 * child's exit status. The child may first drop to another identity, writes the body's string or
 * the text of what it threw in one write, and leaves with _exit; the parent reads to end of file,
 * then reaps it.
 */
#include "ChildRun.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

bool become(const Identity &who)
{
    // Groups and group come before the user, since once the user is no longer root the process can
    // no longer change them.
    return ::setgroups(who.groups.size(), who.groups.data()) == 0 && ::setresgid(who.gid, who.gid, who.gid) == 0 &&
           ::setresuid(who.uid, who.uid, who.uid) == 0;
}

ChildRun runInChild(const std::function<std::string()> &body, const std::optional<Identity> &as)
{
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return {std::string("pipe: ") + std::strerror(errno)};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::alarm(30);
        // Only a root child switches; any other user keeps its identity and runs the body as
        // itself.
        if (as && ::geteuid() == 0 && !become(*as))
            ::_exit(kCannotTakeIdentity);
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
    // The parent closed its write end first, so read returns 0 once the child exits; EINTR is
    // retried, other errors stop reading.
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
    // A child ended by a signal, such as the alarm, keeps exitCode at -1; a normal exit leaves
    // signal at 0.
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
    return run;
}
