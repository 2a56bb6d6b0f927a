/*
 * Runs a program found through PATH with this process's environment, waits for it, and returns its
 * exit status, or -1 when given no arguments, when the spawn fails, or when the child did not exit
 * normally.
 */
#include "Util/RunProgram.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char **environ;

namespace vexa {

int runProgram(std::vector<std::string> arguments)
{
    if (arguments.empty())
        return -1;
    std::vector<char *> argv;
    // The arguments are taken by value so that data() gives writable strings that outlive the
    // spawn.
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    pid_t waited = 0;
    // Retried when a signal interrupts the wait.
    while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace vexa
