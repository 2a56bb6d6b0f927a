#pragma once

// For tests of readers that must not wait on a FIFO.

#include <chrono>
#include <future>
#include <string>

#include <fcntl.h>
#include <unistd.h>

// Waits up to half a minute (a loaded machine running sanitizers is slow, a
// blocked call never returns) for a call that might block opening the FIFO
// for reading; true when it returned by then. A call still blocked afterwards is
// let go (the FIFO is opened for writing) so that the test can end.
template <typename Result>
bool returnsWithoutAWriter(std::future<Result> &call, const std::string &fifo)
{
    const bool returned = call.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    while (call.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd != -1)
            ::close(fd);
    }
    return returned;
}
