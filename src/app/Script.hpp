#pragma once
// Automation scripts (--script FILE): one command a line, '#' starts a comment.
// The runner is stepped before every frame and injects input through the same paths as
// the window shell, so a scripted tap is hit-tested like a finger on the glass.
#include <glm/glm.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Engine;
class Display;
enum class Key;
} // namespace platform

namespace app {

struct ScriptLine {
    int line = 0;
    std::string command;
    std::vector<std::string> args;
    std::string rest; // everything after the command, as written (for texts with spaces)
};

class ScriptRunner;

// One command of the script language. The runner's own commands (one table in Script.cpp)
// and those engine systems register (platform::ScriptCommand) take this one shape.
struct Command {
    std::string name;
    int minArgs = 0, maxArgs = 0; // maxArgs -1: any number
    // Carries the line out: "" when done, otherwise why it failed (exit status 1).
    std::function<std::string(ScriptRunner& runner, const ScriptLine& line)> run;
    // Optional, when the script is read: "" when the words are fine, otherwise why the
    // script is bad (exit status 2).
    std::function<std::string(const ScriptLine& line)> check;
};

// The runner's command of that name, else the one a system registered; none when unknown.
std::optional<Command> findCommand(const std::string& name);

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

    // For commands while they run.
    platform::Engine& engine() const { return *engine_; }
    platform::Display& display() const { return *display_; }
    void holdFrames(long frames);   // the command lasts that many frames, the next one first
    void holdSeconds(double seconds); // ... or that much frame time
    void tap(glm::vec2 guiPixel);   // finger 0 down before the next frame, up before the one after
    void pressKey(platform::Key key); // down before the next frame, up before the one after
    void mark();                    // log expectations look only at lines logged from now on
    std::size_t markIndex() const { return markIndex_; }
    void finish() { finished_ = true; } // the script ends after this line

private:
    bool execute(const ScriptLine& l);
    bool fail(const ScriptLine& l, const std::string& why);
    bool finishPending(); // true while the current command still needs this frame

    std::vector<ScriptLine> lines_;
    std::string file_;
    platform::Engine* engine_ = nullptr;
    platform::Display* display_ = nullptr;
    std::size_t pc_ = 0;
    double waitLeft_ = 0;
    double frameDt_ = 0;
    long framesLeft_ = 0;
    bool tapPending_ = false; // finger 0 is released at the next frame
    glm::vec2 tapAt_{0.0f};   // screen pixels, origin bottom left
    std::optional<platform::Key> keyRelease_;
    std::size_t markIndex_ = 0;
    std::string failure_;
    bool busy_ = false; // the current command still needs frames
    bool finished_ = false;
};

} // namespace app
