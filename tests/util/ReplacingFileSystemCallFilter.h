#pragma once

// For a forked child: makes the kernel answer one system call of this
// process with an error, as an older kernel or a container's filter would
// (no openat2, a file system without O_TMPFILE). Returns what failed, or
// nothing.

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

// Every call `number` fails with `error`; where `flags` are given, only one
// whose argument `argument` has all of them (with none, every one has).
inline std::string refuseSystemCall(int number, int error, std::uint32_t flags = 0, int argument = 0)
{
    const auto lowHalfOf = [](int index) {
        return std::uint32_t(offsetof(seccomp_data, args) + sizeof(std::uint64_t) * std::size_t(index));
    };
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 0, 6),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(number), 0, 4),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, lowHalfOf(argument)),
        BPF_STMT(BPF_ALU | BPF_AND | BPF_K, flags),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, flags, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (std::uint32_t(error) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog filter{sizeof program / sizeof *program, program};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0)
        return std::string("cannot filter system calls: ") + std::strerror(errno);
    return {};
}

// A file system without unnamed files: it answers O_TMPFILE with error,
// EOPNOTSUPP, or (older kernels and some file systems) EISDIR or EINVAL.
inline std::string refuseUnnamedFiles(int error)
{
    return refuseSystemCall(SYS_openat, error, O_TMPFILE & ~O_DIRECTORY, 2);
}

// The kernels a replacement meets: with openat2, before it (ENOSYS), and in a
// container whose filter refuses it (EPERM). prepare says why it could not
// filter, if it could not.
struct Kernel {
    const char *name;
    std::function<std::string()> prepare;
};

inline const Kernel kKernels[] = {
    {"with openat2", {}},
    {"without openat2", [] { return refuseSystemCall(SYS_openat2, ENOSYS); }},
    {"with openat2 filtered out (EPERM)", [] { return refuseSystemCall(SYS_openat2, EPERM); }},
};
