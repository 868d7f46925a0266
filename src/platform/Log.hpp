#pragma once
// The debug log: one line per message at info or error level, kept in memory for tests and
// automation scripts and written to the --log-file when one is open. Each engine has its
// own, empty when the engine starts.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
    std::size_t index; // running number since the engine started; survives trimming
};

class Debug {
public:
    static void log(std::string_view text);
    static void logError(std::string_view text);

    // Lines kept in memory (the newest maxKeptLines); index() of the next line to be written.
    static const std::deque<LogLine>& lines();
    static std::size_t nextIndex();
    static bool containsSince(std::string_view text, std::size_t fromIndex);
    static std::size_t countSince(std::string_view text, std::size_t fromIndex);

    static bool openFile(const std::string& path); // false when it cannot be opened
    static void closeFile();
    static const std::string& fileError(); // the first write to the file that failed; empty while all went in
    static void setEcho(bool toStderr);           // echo every line to stderr (development)

    static constexpr std::size_t maxKeptLines = 5000; // bounded: a long run must not grow
};

} // namespace platform
