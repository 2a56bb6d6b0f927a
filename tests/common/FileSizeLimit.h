#pragma once

// A disk that runs out of room under a writer, without a full file system:
// a file that may not grow past a size, as a write past a quota meets.

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <system_error>

// While it lives, no file this process or a child it starts writes may grow
// past room bytes; a write past it fails with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t room)
    {
        if (::getrlimit(RLIMIT_FSIZE, &saved_) != 0)
            throw std::system_error(errno, std::generic_category(), "getrlimit");
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = std::min(room, saved_.rlim_max);
        if (::setrlimit(RLIMIT_FSIZE, &limited) != 0)
            throw std::system_error(errno, std::generic_category(), "setrlimit");
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, handler_);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit saved_{};
    void (*handler_)(int) = SIG_DFL;
};

struct LimitedRun {
    int exitCode = -1; // -1 when the child did not exit by itself
    std::string output;
};

// Runs action in a forked child under a FileSizeLimit of room bytes: the code
// it returns (125 when it throws) and what it wrote to standard output. The
// child shares this test's folders but not its limit, and ends without
// running destructors, so a TempDir of the test stays for the test to check.
inline LimitedRun runWithFileSizeLimit(rlim_t room, const std::function<int()> &action)
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe2");
    std::cout.flush();
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child < 0)
        throw std::system_error(errno, std::generic_category(), "fork");
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        int code = 125;
        try {
            const FileSizeLimit limit(room);
            code = action();
        } catch (...) {
        }
        std::cout.flush();
        std::fflush(stdout);
        std::_Exit(code);
    }
    ::close(pipeEnds[1]);
    LimitedRun run;
    // The child's output ends when it exits; one that hangs is killed after
    // a bound far beyond any write here, and says so in its output.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    char buffer[4096];
    for (;;) {
        using std::chrono::milliseconds;
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd readable{pipeEnds[0], POLLIN, 0};
        const int ready = ::poll(&readable, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            ::kill(child, SIGKILL);
            run.output += "[the child did not finish within two minutes and was killed]";
            break;
        }
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        run.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    return run;
}
