/*
 * Makes file access fail on demand for as long as an object lives. FileModesHold takes two
 * capabilities out of the thread's effective set and puts them back, while SmallDisk mounts a
 * size-limited tmpfs and detaches it.
 */
#include "support/FileSystem.hpp"

#include <cerrno>
#include <cstring>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testing_support {
namespace {

// Both bits lie below 32, so they sit in data[0], the low word of the sets.
constexpr unsigned overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// capget/capset act on the calling thread only, and what leaves the effective set stays
// permitted, so it can be raised again.
bool capabilities(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool setCapabilities(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

FileModesHold::FileModesHold() {
    __user_cap_data_struct data[2]{};
    // With neither override in effect there is nothing to drop; dropped_ stays false and the
    // destructor changes nothing.
    if (!capabilities(data) || (data[0].effective & overrides) == 0) return;
    saved_ = data[0].effective;
    data[0].effective &= ~overrides;
    dropped_ = setCapabilities(data);
}

FileModesHold::~FileModesHold() {
    __user_cap_data_struct data[2]{};
    if (!dropped_ || !capabilities(data)) return;
    data[0].effective = saved_;
    setCapabilities(data);
}

SmallDisk::SmallDisk(const std::string& dir, int kib) : dir_(dir) {
    ::mkdir(dir.c_str(), 0755);
    const std::string options = "size=" + std::to_string(kib) + "k,mode=0755";
    mounted_ = ::mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    if (!mounted_) why_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
}

SmallDisk::~SmallDisk() {
    // MNT_DETACH unhooks the mount at once, even if a file on it is still open.
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
}

} // namespace testing_support
