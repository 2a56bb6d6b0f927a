#include "Util/ReplacingFile.h"

#include "ChildRun.h"
#include "ReplacingFileChecks.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>

namespace {

namespace fs = std::filesystem;

// The lease holder's descriptor, and whether it gave its lease up.
volatile sig_atomic_t leased = -1;
volatile sig_atomic_t leaseGivenUp = 0;

// As a file server does when the kernel tells it (SIGIO) that another opens
// the file for writing.
void giveUpLease(int)
{
    leaseGivenUp = ::fcntl(leased, F_SETLEASE, F_UNLCK) == 0;
}

// A file server (Samba, NFS) holds a lease on a file it serves: an open for
// writing breaks it and waits until the server gives it up, as a plain open
// does, instead of failing at once (EWOULDBLOCK) as an open that may not
// block would.
TEST(ReplacingFileLease, AFileALeaseIsHeldOnIsWrittenOnceTheLeaseIsGivenUp)
{
    const TempDir dir;
    const fs::path path = dir / "shot.exr";
    writeText(path, "earlier");
    const ChildRun holder = runInChild([&] {
        struct sigaction action {};
        action.sa_handler = giveUpLease;
        leased = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (leased < 0 || ::sigaction(SIGIO, &action, nullptr) != 0 || ::fcntl(leased, F_SETLEASE, F_RDLCK) != 0)
            return std::string("cannot take a lease: ") + std::strerror(errno);
        // Should the lease never be broken, the writer waits for the kernel
        // to break it (/proc/sys/fs/lease-break-time) and its alarm ends it.
        const ChildRun writer = runInChild([&] { return replacingOutcome(path); });
        const std::string outcome =
            writer.signal != 0 ? "the writer ended by signal " + std::to_string(writer.signal) : writer.report;
        return outcome + (leaseGivenUp ? ", once the lease was given up" : ", with the lease still held");
    });
    if (holder.report.starts_with("cannot take a lease"))
        GTEST_SKIP() << holder.report << " (leases need a local file system and /proc/sys/fs/leases-enable)";
    EXPECT_EQ(holder.report, "replaced, once the lease was given up");
    EXPECT_EQ(textOf(path), "new");
}

} // namespace
