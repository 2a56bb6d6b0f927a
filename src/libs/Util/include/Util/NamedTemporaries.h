#pragma once

namespace vexa {

// The names of files this process made only to rename them soon (the hidden
// temporaries of ReplacingFile), kept where a signal handler can reach them:
// a program that handles SIGTERM and the like removes them before it ends,
// so that a stopped render leaves nothing beside its output. A library in
// someone else's process only remembers them; the process decides.
//
// A few names at a time are kept; one made while all places are taken is not
// remembered (and stays when the process is stopped).

// Remembers path; returns the place it is kept in, or -1 when it is not kept.
int rememberNamedTemporary(const char *path) noexcept;

// Forgets the name kept at place (one rememberNamedTemporary returned).
void forgetNamedTemporary(int place) noexcept;

// Removes every file remembered now. Async-signal-safe: meant for a signal
// handler, which must not run while the same thread remembers a name (hold
// signals around that, as ReplacingFile does).
void removeNamedTemporaries() noexcept;

} // namespace vexa
