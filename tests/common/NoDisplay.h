#pragma once

#include <cstdlib>

// Takes the display away from this process, as on a render node, whatever
// the machine running the test has: GTK is left with its X11 backend alone,
// which then finds no server.
inline void removeDisplay()
{
    ::setenv("GDK_BACKEND", "x11", 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
}
