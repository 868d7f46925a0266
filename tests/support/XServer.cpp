/*
 * Forks Xvfb and learns its display number through a pipe: the child writes the number it picked,
 * the constructor turns it into the display string, and the destructor terminates and reaps the
 * child.
 */
#include "support/XServer.hpp"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

XServer::XServer() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(fds[0]);
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr)) _exit(127);
        const std::string fd = std::to_string(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset", "-screen", "0", "800x600x24",
                 static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(fds[1]);
    pollfd p{fds[0], POLLIN, 0};
    char buf[16] = {};
    // Waits up to 10 seconds; on timeout or end of file display_ stays empty, while "99\n" becomes
    // ":99".
    if (pid_ > 0 && ::poll(&p, 1, 10000) == 1 && ::read(fds[0], buf, sizeof buf - 1) > 0)
        display_ = ":" + std::string(buf, std::strcspn(buf, "\n"));
    ::close(fds[0]);
}

XServer::~XServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

} // namespace testing_support
