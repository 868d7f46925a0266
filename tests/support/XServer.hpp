#pragma once
// An X server of the test's own (Xvfb on a display number it picks), stopped with the test.
#include <string>
#include <sys/types.h>

namespace testing_support {

class XServer {
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    const std::string& display() const { return display_; } // empty when Xvfb did not start

private:
    pid_t pid_ = -1;
    std::string display_;
};

} // namespace testing_support
