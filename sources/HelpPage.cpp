#include "sources/HelpPage.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char **environ;

namespace TintoraBeta2 {

std::vector<std::string> helpPageCommand()
{
    return {"xdg-open", kHelpPageAddress};
}

void openHelpPage()
{
    std::vector<std::string> command = helpPageCommand();
    std::vector<char *> argv;
    for (std::string &argument : command)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace TintoraBeta2
