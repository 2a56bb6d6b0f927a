/*
 * Builds and runs the command that hands the help address to the desktop's default opener.
 */
#include "sources/HelpPage.h"

#include "Util/RunProgram.h"

namespace TintoraBeta2 {

std::vector<std::string> helpPageCommand()
{
    return {"xdg-open", kHelpPageAddress};
}

void openHelpPage()
{
    vexa::runProgram(helpPageCommand());
}

} // namespace TintoraBeta2
