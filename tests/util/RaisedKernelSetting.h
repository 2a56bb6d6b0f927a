#pragma once

// A protection of the kernel (a file under /proc/sys/fs) that a test needs
// on, raised only for as long as the test runs. The machine is left as it
// was: the object puts the setting back when it goes, and a keeper process
// of its own puts it back should the test process end without that (a
// crash, a kill at a time-out).

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

class RaisedKernelSetting {
public:
    // Raises the setting at path to level where it is lower; reason() says
    // why it could not.
    RaisedKernelSetting(const std::string &path, int level) : path_(path)
    {
        int now = -1;
        if (!(std::ifstream(path) >> now)) {
            reason_ = "cannot read " + path;
            return;
        }
        if (now >= level)
            return;
        if (::geteuid() != 0) {
            reason_ = path + " is " + std::to_string(now) + ", and only root may raise it";
            return;
        }
        was_ = std::to_string(now);
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            reason_ = std::string("cannot make a pipe: ") + std::strerror(errno);
            return;
        }
        startKeeper(ends[0], ends[1]);
        ::close(ends[0]);
        keeper_ = ends[1];
        if (!write(std::to_string(level)))
            reason_ = "cannot set " + path + ": " + std::strerror(errno);
    }

    ~RaisedKernelSetting()
    {
        if (keeper_ < 0)
            return;
        write(was_);
        // Put back: the keeper ends without touching it.
        static_cast<void>(::write(keeper_, "x", 1));
        ::close(keeper_);
    }

    RaisedKernelSetting(const RaisedKernelSetting &) = delete;
    RaisedKernelSetting &operator=(const RaisedKernelSetting &) = delete;

    // Empty when the setting is at least the level asked.
    const std::string &reason() const { return reason_; }

private:
    bool write(const std::string &value) const
    {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
        const bool written = fd >= 0 && ::write(fd, value.data(), value.size()) == ssize_t(value.size());
        if (fd >= 0)
            ::close(fd);
        return written;
    }

    // A process outside this one's session and tree, so that what ends this
    // process and its children leaves it: it waits on the pipe's reading end
    // and puts the setting back unless told first that it is back (by a
    // byte; an end of the pipe without one means this process ended).
    void startKeeper(int reading, int writing) const
    {
        const pid_t child = ::fork();
        if (child == 0) {
            ::setsid();
            if (::fork() == 0) {
                ::close(writing);
                for (const int signal : {SIGINT, SIGTERM, SIGHUP})
                    ::signal(signal, SIG_IGN);
                char told = 0;
                ssize_t got;
                while ((got = ::read(reading, &told, 1)) < 0 && errno == EINTR) {
                }
                if (got == 0)
                    write(was_);
            }
            ::_exit(0);
        }
        if (child > 0)
            ::waitpid(child, nullptr, 0);
    }

    std::string path_;
    std::string was_;
    int keeper_ = -1;
    std::string reason_;
};
