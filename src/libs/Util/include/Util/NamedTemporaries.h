#pragma once

#include <signal.h>
#include <sys/types.h>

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
// It is kept with the file made too: another's file put at the name since
// (a finished frame renamed over it) is not removed. A few names at a time
// are kept; one made while all places are taken is not remembered (and stays
// when the process is stopped).

// A file as its file system knows it, whatever its name.
struct MadeFile {
    dev_t device = 0;
    ino_t number = 0;
    // Removed only while it holds nothing: a file made at the path itself,
    // which another writer that found it there may have written in place
    // since (a second render's finished frame), rather than a hidden one.
    bool onlyWhileEmpty = false;
};

// The file open at fd; one that matches no file where fstat fails.
MadeFile madeFileOf(int fd) noexcept;

// Removes name from folder only while it names the file made (and, where
// made says so, while that is empty). Async-signal-safe.
void removeIfStillMade(int folder, const char *name, const MadeFile &made) noexcept;

// Remembers name in folder, where `made` was made; returns the place it is
// kept in, or -1 when it is not kept.
int rememberNamedTemporary(int folder, const char *name, const MadeFile &made) noexcept;

// Forgets the name kept at place (one rememberNamedTemporary returned).
void forgetNamedTemporary(int place) noexcept;

// Lives while this thread makes a file and remembers its name, or changes a
// file that a stop must not find half changed (the copy into a file written
// in place). A handler running on this thread meanwhile would not find the
// name yet, so the thread's signals are held; a handler on another thread (a
// process-wide signal goes to any thread that takes it, a library's worker
// thread among them) waits in removeNamedTemporaries until the window closes,
// and the thread that closes it then waits for the stop to end the process.
class NamingWindow {
public:
    NamingWindow() noexcept;
    ~NamingWindow();
    NamingWindow(const NamingWindow &) = delete;
    NamingWindow &operator=(const NamingWindow &) = delete;

private:
    sigset_t before_;
};

// Removes every file remembered now that its name still names, once no
// naming window is open (or after a few seconds, should one never close).
// Async-signal-safe: meant for the handler of a signal that then ends the
// process (a window closed after it never returns).
void removeNamedTemporaries() noexcept;

} // namespace vexa
