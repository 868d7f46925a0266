#pragma once
// Set-ups for tests of files that work against the game: file modes that hold even for
// root, and a small disk that fills up.
#include <string>

namespace testing_support {

// Root reads and writes whatever the file modes say; while one of these lives, the calling
// thread runs without the capabilities that override them (a no-op for other users).
class FileModesHold {
public:
    FileModesHold();
    ~FileModesHold();
    FileModesHold(const FileModesHold&) = delete;
    FileModesHold& operator=(const FileModesHold&) = delete;

private:
    bool dropped_ = false;
    unsigned saved_ = 0;
};

// A tmpfs of the given size mounted on dir while this lives; mounted() is false where the
// test may not mount one (the test then skips).
class SmallDisk {
public:
    SmallDisk(const std::string& dir, int kib);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }

private:
    std::string dir_, why_;
    bool mounted_ = false;
};

} // namespace testing_support
