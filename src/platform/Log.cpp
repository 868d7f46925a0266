/*
 * Both log calls go through write, which numbers the line, keeps it in the current engine's
 * LogState and, when a file is open or echo is on, passes on a copy. A caller takes nextIndex
 * before an action and hands it to containsSince or countSince to search just the lines that
 * followed. All of it works on Platform::current(), so a message lands in whichever engine is
 * current.
 */
#include "platform/Log.hpp"

#include "platform/Platform.hpp"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <cstdio>

namespace platform {
namespace {

LogState& state() { return Platform::current().log; }

void write(LogLevel level, std::string_view text) {
    auto& s = state();
    s.lines.push_back(LogLine{level, std::string(text), s.next++});
    // One line comes in per call, so dropping one is enough to hold the limit. The counter is not
    // touched, so an index taken earlier still works.
    if (s.lines.size() > Debug::maxKeptLines) s.lines.pop_front();
    const char* prefix = level == LogLevel::Info ? "info: " : "error: ";
    if (!s.file && !s.echo) return;
    // One message, one line in the file, whatever the text holds.
    std::string oneLine(text);
    for (char& ch : oneLine)
        if (ch == '\n' || ch == '\r') ch = ' ';
    if (s.file) {
        s.file->info("{}{}", prefix, oneLine);
        if (level == LogLevel::Error) s.file->flush();
    }
    if (s.echo) std::fprintf(stderr, "%s%s\n", prefix, oneLine.c_str());
}

} // namespace

void Debug::log(std::string_view text) { write(LogLevel::Info, text); }
void Debug::logError(std::string_view text) { write(LogLevel::Error, text); }
const std::deque<LogLine>& Debug::lines() { return state().lines; }
std::size_t Debug::nextIndex() { return state().next; }

bool Debug::containsSince(std::string_view text, std::size_t fromIndex) {
    return countSince(text, fromIndex) > 0;
}

// An empty text matches every kept line; lines already trimmed no longer count.
std::size_t Debug::countSince(std::string_view text, std::size_t fromIndex) {
    std::size_t n = 0;
    for (const auto& line : state().lines)
        if (line.index >= fromIndex && line.text.find(text) != std::string::npos) ++n;
    return n;
}

bool Debug::openFile(const std::string& path) {
    try {
        // The true truncates an existing file. A sink that cannot open throws before the state is
        // touched, so a log already open stays in use.
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true);
        auto logger = std::make_shared<spdlog::logger>("timber-haul", sink);
        logger->set_pattern("%v");
        logger->flush_on(spdlog::level::info);
        // A line that cannot be written (a full disk) is remembered rather than lost in
        // silence: the shell reports it when the run ends.
        LogState& s = state();
        logger->set_error_handler([&s](const std::string& why) {
            if (s.fileError.empty()) s.fileError = why;
        });
        s.fileError.clear();
        s.file = logger;
        return true;
    } catch (const spdlog::spdlog_ex&) {
        return false;
    }
}

void Debug::closeFile() {
    if (state().file) state().file->flush();
    state().file.reset();
}

void Debug::setEcho(bool toStderr) { state().echo = toStderr; }
const std::string& Debug::fileError() { return state().fileError; }

} // namespace platform
