#include "Util/NamedTemporaries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstring>

namespace vexa {
namespace {

// Only lock-free atomics may be read in a signal handler.
static_assert(std::atomic<bool>::is_always_lock_free);

struct Place {
    // Claimed by a writer, which then copies the name in.
    std::atomic<bool> taken{false};
    // The name is whole and may be removed.
    std::atomic<bool> filled{false};
    int folder = -1;
    char name[NAME_MAX + 1] = {};
    MadeFile made;
};

// Enough for the files one process replaces at the same time.
std::array<Place, 8> places;

// The naming windows open now, in all threads.
std::atomic<int> openWindows{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Set by the handler of a stop signal: the process is about to end.
std::atomic<bool> stopping{false};

// Long enough for any open or link to return, and for the copy of a frame
// into a file on a local disk; a file system that holds one longer does not
// keep a stopped process from ending.
constexpr long kMaxWaitNanoseconds = 5'000'000'000;

long nanosecondsNow() noexcept
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000L + now.tv_nsec;
}

} // namespace

MadeFile madeFileOf(int fd) noexcept
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return {};
    return {status.st_dev, status.st_ino};
}

void removeIfStillMade(int folder, const char *name, const MadeFile &made) noexcept
{
    // fstatat is async-signal-safe. What is put at the name between this look
    // and the removal is the one thing this cannot tell.
    struct stat status {};
    if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && status.st_dev == made.device &&
        status.st_ino == made.number && (!made.onlyWhileEmpty || status.st_size == 0))
        ::unlinkat(folder, name, 0);
}

int rememberNamedTemporary(int folder, const char *name, const MadeFile &made) noexcept
{
    const std::size_t length = std::strlen(name);
    if (length > NAME_MAX)
        return -1;
    for (std::size_t index = 0; index < places.size(); ++index) {
        Place &place = places[index];
        if (place.taken.exchange(true, std::memory_order_acquire))
            continue;
        place.folder = folder;
        place.made = made;
        std::memcpy(place.name, name, length + 1);
        place.filled.store(true, std::memory_order_release);
        return int(index);
    }
    return -1;
}

void forgetNamedTemporary(int place) noexcept
{
    if (place < 0 || std::size_t(place) >= places.size())
        return;
    places[std::size_t(place)].filled.store(false, std::memory_order_release);
    places[std::size_t(place)].taken.store(false, std::memory_order_release);
}

NamingWindow::NamingWindow() noexcept
{
    sigset_t all;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &before_);
    openWindows.fetch_add(1, std::memory_order_acq_rel);
}

NamingWindow::~NamingWindow()
{
    openWindows.fetch_sub(1, std::memory_order_seq_cst);
    // A stop taken by another thread while this window was open ends the
    // process once that handler has removed what was made: this thread must
    // not go on to finish meanwhile, or the tool would end as if never
    // stopped. Its signals are still held, so only the end of the process
    // ends the wait.
    if (stopping.load(std::memory_order_seq_cst))
        for (;;)
            ::pause();
    ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

void removeNamedTemporaries() noexcept
{
    // Never on a thread with a window open: its signals are held there.
    stopping.store(true, std::memory_order_seq_cst);
    const long start = nanosecondsNow();
    while (openWindows.load(std::memory_order_seq_cst) != 0 && nanosecondsNow() - start < kMaxWaitNanoseconds) {
    }
    for (Place &place : places)
        if (place.filled.load(std::memory_order_acquire))
            removeIfStillMade(place.folder, place.name, place.made);
}

} // namespace vexa
