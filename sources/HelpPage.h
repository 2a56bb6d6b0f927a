#pragma once

#include <string>
#include <vector>

namespace TintoraBeta2 {

// The web page "Get Help" opens.
inline constexpr const char *kHelpPageAddress = "https://www.nordhue.com/shadeforge/help";

// The argument vector that opens the help page: the desktop's opener with
// the address as its one argument, started without a shell.
std::vector<std::string> helpPageCommand();

// Runs helpPageCommand() and waits for the opener to return. A failure to
// start it or its exit status is not reported: the user just sees no page.
void openHelpPage();

} // namespace TintoraBeta2
