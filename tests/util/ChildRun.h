#pragma once

// Runs a piece of a test in a forked child: as another user, with signals
// that end it, or with failures injected that must not reach the test
// process.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// What a forked child reported, or how it ended.
struct ChildRun {
    std::string report;
    int exitCode = -1;
    int signal = 0;
};

// Who a child becomes before it runs its body.
struct Identity {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};

// Makes this process `who` (groups, group, then user); whether that worked.
// For a child that does something as root first (mounts, filters system
// calls) and then writes as another user.
bool become(const Identity &who);

constexpr uid_t kNobody = 65534;
inline const Identity kNobodyIdentity{kNobody, kNobody, {}};
// The exit code of a child that could not become who it was asked to be.
constexpr int kCannotTakeIdentity = 77;

// Runs body in a forked child and returns what it reported (its result, or
// the text of what it threw). An alarm ends the child, should it block. As
// root, which permission bits do not stop, the child first becomes `as`; as
// anybody else it stays who it is.
ChildRun runInChild(const std::function<std::string()> &body, const std::optional<Identity> &as = std::nullopt);
