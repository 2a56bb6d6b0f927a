#pragma once

#include <signal.h>

namespace vexa {

// The names of files this process made only until a file is whole (the
// hidden temporaries of ReplacingFile, and a file it made through a link to
// nothing), kept where a signal handler can reach them: a program that
// handles SIGTERM and the like removes them before it ends, so that a
// stopped render leaves nothing beside its output. A library in someone else's
// process only remembers them; the process decides.
//
// A name is kept with a descriptor of its folder, which its maker keeps open
// until it forgets the name: the folder is the one the file was made in,
// whatever the current folder or a rename of a folder above it did since.
// A few names at a time are kept; one made while all places are taken is not
// remembered (and stays when the process is stopped).

// Remembers name in folder; returns the place it is kept in, or -1 when it is
// not kept.
int rememberNamedTemporary(int folder, const char *name) noexcept;

// Forgets the name kept at place (one rememberNamedTemporary returned).
void forgetNamedTemporary(int place) noexcept;

// Lives while this thread makes a file and remembers its name. A handler
// running on this thread meanwhile would not find the name yet, so the
// thread's signals are held; a handler on another thread (a process-wide
// signal goes to any thread that takes it, a library's worker thread among
// them) waits in removeNamedTemporaries until the window closes.
class NamingWindow {
public:
    NamingWindow() noexcept;
    ~NamingWindow();
    NamingWindow(const NamingWindow &) = delete;
    NamingWindow &operator=(const NamingWindow &) = delete;

private:
    sigset_t before_;
};

// Removes every file remembered now, once no naming window is open (or after
// a few seconds, should one never close). Async-signal-safe: meant for a
// signal handler.
void removeNamedTemporaries() noexcept;

} // namespace vexa
