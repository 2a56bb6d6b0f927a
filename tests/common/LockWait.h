#pragma once

// For tests that must know that a thread of this process is held up on a
// lock, without guessing from time.

#include <fstream>
#include <string>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <sys/types.h>

// True while the thread sleeps in a futex wait: a mutex, a condition or a
// join it cannot get past by itself. The kernel shows a sleeping thread's
// system call and its arguments; a running one reads "running".
inline bool waitsOnALock(pid_t thread)
{
    std::ifstream call("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long number = -1;
    unsigned long address = 0;
    unsigned long operation = 0;
    if (!(call >> number >> std::hex >> address >> operation) || number != SYS_futex)
        return false;
    switch (operation & FUTEX_CMD_MASK) {
    case FUTEX_WAIT:
    case FUTEX_WAIT_BITSET:
    case FUTEX_LOCK_PI:
    case FUTEX_LOCK_PI2:
    case FUTEX_WAIT_REQUEUE_PI:
        return true;
    default:
        return false;
    }
}
