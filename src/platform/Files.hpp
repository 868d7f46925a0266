#pragma once
// Reading the files the game is handed (saved progress, data files, automation scripts)
// so that no file can hang it or make it read without end: only regular files are read,
// they are opened without blocking, and never more than the limit + 1 bytes are read.
#include <cstddef>
#include <string>

namespace platform {

enum class ReadStatus {
    Ok,
    Missing,    // nothing of that name
    Unreadable, // there is something, but it cannot be read (error says why)
    TooLarge,   // a regular file with more than the limit in it
};

// Reads the whole file into text. error is one short phrase ("Permission denied", "a FIFO,
// not a regular file", "more than 4194304 bytes") for every status but Ok and Missing.
ReadStatus readRegularFile(const std::string& path, std::size_t limit, std::string& text, std::string& error);

} // namespace platform
