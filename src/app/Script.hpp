#pragma once
// Automation scripts (--script FILE): one command a line, '#' starts a comment.
// The runner is stepped before every frame and injects input through the same paths as
// the window shell, so a scripted tap is hit-tested like a finger on the glass.
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Engine;
class Display;
} // namespace platform

namespace app {

struct ScriptLine {
    int line = 0;
    std::string command;
    std::vector<std::string> args;
    std::string rest; // everything after the command, as written (for texts with spaces)
};

// Parses a whole script; on error returns "LINE: reason" (the line number counts from 1).
std::optional<std::string> parseScript(const std::string& text, std::vector<ScriptLine>& out);

class ScriptRunner {
public:
    enum class Status { Running, Finished, Failed };

    ScriptRunner(std::vector<ScriptLine> lines, std::string fileName);
    // Runs commands until one needs frames to pass. frameDt is the time of the frame about
    // to run.
    Status beforeFrame(platform::Engine& engine, platform::Display& display, double frameDt);
    const std::string& failure() const { return failure_; }

private:
    bool execute(const ScriptLine& l, platform::Engine& engine, platform::Display& display);
    bool fail(const ScriptLine& l, const std::string& why);
    void tapAt(platform::Engine& engine, float guiX, float guiY);

    std::vector<ScriptLine> lines_;
    std::string file_;
    std::size_t pc_ = 0;
    double waitLeft_ = 0;
    double frameDt_ = 0;
    long framesLeft_ = 0;
    int tapPhase_ = 0; // 1: released at the next frame
    float tapX_ = 0, tapY_ = 0;
    int keyRelease_ = -1;
    std::size_t markIndex_ = 0;
    std::string failure_;
    bool busy_ = false; // the current command still needs frames
};

} // namespace app
