#include "platform/Files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "something else";
}

ReadStatus notRegular(mode_t mode, std::string& error) {
    error = std::string(kindOf(mode)) + ", not a regular file";
    return ReadStatus::Unreadable;
}

ReadStatus failed(int err, std::string& error) {
    error = std::strerror(err);
    return ReadStatus::Unreadable;
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

ReadStatus readRegularFile(const std::string& path, std::size_t limit, std::string& text, std::string& error) {
    text.clear();
    // Special files are turned away before they are opened: opening a FIFO would wait for a
    // writer, and a device may do something on open.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return ReadStatus::Missing;
        return failed(errno, error);
    }
    if (!S_ISREG(st.st_mode)) return notRegular(st.st_mode, error);
    // Non-blocking in case the name was swapped for a FIFO since; checked again on the
    // descriptor itself.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) return ReadStatus::Missing;
        return failed(errno, error);
    }
    if (::fstat(fd.get(), &st) != 0) return failed(errno, error);
    if (!S_ISREG(st.st_mode)) return notRegular(st.st_mode, error);

    // st_size is a hint only (the file may grow while it is read): the limit holds by count.
    text.resize(std::min<std::size_t>(std::size_t(std::max<off_t>(st.st_size, 0)), limit) + 1);
    std::size_t got = 0;
    while (got <= limit) {
        if (got == text.size()) text.resize(std::min(limit + 1, text.size() * 2));
        const ssize_t n = ::read(fd.get(), text.data() + got, text.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            text.clear();
            return failed(err, error);
        }
        if (n == 0) break;
        got += std::size_t(n);
    }
    text.resize(got);
    if (got > limit) {
        text.clear();
        error = "more than " + std::to_string(limit) + " bytes";
        return ReadStatus::TooLarge;
    }
    return ReadStatus::Ok;
}

} // namespace platform
