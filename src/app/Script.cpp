/*
 * Turns automation script text into a list of checked lines and plays them against the running
 * engine. parseScript splits the text, looks up each command in the built-in table or among the
 * systems' hooks, and refuses the script at its first bad line. The runner then executes lines
 * from beforeFrame, where a command reports failure as a non-empty text and success as an empty
 * one. Commands that need frames set busy_, and finishPending works that state off on later calls
 * before the next line runs. Run functions rely on the argument counts and checks made while
 * parsing.
 */
#include "app/Script.hpp"
#include "app/Words.hpp"

#include "platform/Display.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "platform/PrefStore.hpp"
#include "platform/ScriptHooks.hpp"
#include "platform/Ui.hpp"
#include "platform/ads/SimulatedAdNetwork.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace app {
using namespace platform;

namespace {

using Args = std::vector<std::string>;

// Numbers the runner later reads as float: finite and within float range.
bool isNumber(const std::string& s, double& v) { return parseNumber(s, v) && std::fabs(v) <= 1e30; }
bool isNumber(const std::string& s) {
    double v;
    return isNumber(s, v);
}

// Whole numbers the runner later reads as int.
bool isInt(const std::string& s) {
    std::int32_t v;
    return parseInt(s, v);
}

// strtod and strtol give 0 for text they cannot read and report nothing here, so the command's
// check must have accepted the word before.
float toFloat(const std::string& s) { return float(std::strtod(s.c_str(), nullptr)); }
int toInt(const std::string& s) { return int(std::strtol(s.c_str(), nullptr, 10)); }

std::string trim(std::string s) {
    s.erase(0, s.find_first_not_of(" \t\r"));
    const auto e = s.find_last_not_of(" \t\r");
    s.erase(e == std::string::npos ? 0 : e + 1);
    return s;
}

// A GUI pixel (origin top left) as the screen pixel input takes (origin bottom left).
glm::vec2 onScreen(const Engine& engine, float guiX, float guiY) { return {guiX, float(engine.screenHeight) - guiY}; }

// The value of "expect-pref KEY VALUE" as written after the key.
std::string prefValueText(const ScriptLine& l) { return trim(l.rest.substr(l.rest.find(l.args[0]) + l.args[0].size())); }

// The log keeps only its newest lines: a check that would have to look at lines it no
// longer has fails and says so, rather than judge by what is left.
std::string linesLostSince(std::size_t mark) {
    const auto& lines = Debug::lines();
    if (lines.empty() || lines.front().index <= mark) return {};
    return "the log no longer holds the first " + std::to_string(lines.front().index - mark) +
           " line(s) logged since the mark (or the start): it keeps the newest " + std::to_string(Debug::maxKeptLines) +
           "; put a mark closer to this check";
}

std::string runPress(ScriptRunner& r, const ScriptLine& l) {
    const Args& a = l.args;
    std::optional<int> arg;
    if (a.size() == 2) arg = toInt(a[1]);
    auto* ui = r.engine().system<UiSystem>();
    Button* b = ui ? ui->findButton(a[0], arg) : nullptr;
    if (!b) return "no visible button is bound to " + a[0] + (arg ? " " + a[1] : "");
    r.tap(b->tapPoint());
    return {};
}

// Injects one phase without holding the runner, so a down and an up on neighbouring lines both
// reach the input before the same frame. A "frames 1" line between them puts them in separate
// frames.
std::string runTouch(ScriptRunner& r, const ScriptLine& l) {
    const Args& a = l.args;
    const TouchPhase phase = a[1] == "down" ? TouchPhase::Began : a[1] == "move" ? TouchPhase::Moved : TouchPhase::Ended;
    r.engine().input().injectTouch(toInt(a[0]), phase, onScreen(r.engine(), toFloat(a[2]), toFloat(a[3])));
    return {};
}

std::string checkTouch(const ScriptLine& l) {
    const Args& a = l.args;
    std::int32_t n;
    if (!parseInt(a[0], n) || n < 0) return "touch: '" + a[0] + "' is not a finger id";
    if (a[1] != "down" && a[1] != "move" && a[1] != "up") return "touch: phase must be down, move or up";
    if (!isNumber(a[2]) || !isNumber(a[3])) return "touch needs two pixel coordinates";
    return {};
}

// A press goes through the runner, which releases the key one frame later; down and up inject a
// single change, so the script itself has to send the matching up.
std::string runKey(ScriptRunner& r, const ScriptLine& l) {
    const Key k = keyFromName(l.args[0]);
    const std::string& action = l.args[1];
    if (action == "press") r.pressKey(k);
    else r.engine().input().injectKey(k, action == "down");
    return {};
}

std::string checkKey(const ScriptLine& l) {
    const Args& a = l.args;
    if (keyFromName(a[0]) == Key::None) return "key: unknown key name '" + a[0] + "'";
    if (a[1] != "down" && a[1] != "up" && a[1] != "press") return "key: action must be down, up or press";
    return {};
}

// Values compare as values: "expect-pref n 007" holds against a stored 7.
std::string runExpectPref(ScriptRunner&, const ScriptLine& l) {
    const std::string want = prefValueText(l);
    const auto& values = PrefStore::values();
    const auto it = values.find(l.args[0]);
    // A bare absent demands that the key is missing, while a quoted "absent" is compared as a
    // text. The iterator is tested before it is read, as a missing key has no value.
    const bool same = want == "absent" ? it == values.end() : it != values.end() && parsePrefValue(want) == it->second;
    if (!same) return "the store holds " + prefText(l.args[0]);
    return {};
}

std::string checkExpectPref(const ScriptLine& l) {
    const std::string v = prefValueText(l);
    if (v != "absent" && !parsePrefValue(v))
        return "expect-pref: value must be an integer, a \"quoted text\" or absent";
    return {};
}

std::string runExpectActive(ScriptRunner& r, const ScriptLine& l) {
    const std::string& name = l.args[0];
    if (r.engine().find(name)) return {};
    return r.engine().findAny(name) ? "the object is inactive" : "there is no object of that name";
}

std::string runScreenshot(ScriptRunner& r, const ScriptLine& l) {
    std::string error;
    if (!r.display().screenshot(l.args[0], error)) return error;
    return {};
}

std::string describe(glm::vec2 pos, glm::vec2 size) {
    auto n = [](float v) { return std::to_string(int(std::lround(v))); };
    return n(size.x) + "x" + n(size.y) + " at " + n(pos.x) + "," + n(pos.y);
}

// Joins the names from just below the canvas down to the object: Ok inside Panel inside a canvas
// object gives Panel/Ok.
std::string uiPath(const GameObject& o) {
    return o.parent() && !o.parent()->getComponent<Canvas>() ? uiPath(*o.parent()) + "/" + o.name : o.name;
}

const char* positionName(AdPosition p) {
    switch (p) {
    case AdPosition::Top: return "top";
    case AdPosition::Bottom: return "bottom";
    case AdPosition::TopLeft: return "top-left";
    case AdPosition::TopRight: return "top-right";
    case AdPosition::BottomLeft: return "bottom-left";
    case AdPosition::BottomRight: return "bottom-right";
    }
    return "";
}

// "expect-unobstructed NAME": the active UI object lies wholly on the screen and nothing drawn
// above it overlaps its rectangle: no ad, no drawing of the immediate-mode GUI (which lies
// above the canvases) and no visible UI drawn after it outside its own children.
std::string runExpectUnobstructed(ScriptRunner& r, const ScriptLine& l) {
    Engine& e = r.engine();
    const std::string& name = l.args[0];
    GameObject* o = e.find(name);
    if (!o) return e.findAny(name) ? "the object is inactive" : "there is no object of that name";
    const auto* rt = o->getComponent<RectTransform>();
    if (!rt) return "the object is not a UI object";
    // The extremes start far outside the screen so that the first corner replaces them. The result
    // is the upright box around the corners, so a rotated object is judged by more area than it
    // covers.
    glm::vec2 lo{1e30f}, hi{-1e30f};
    for (const glm::vec2& c : rt->pixelCorners()) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    const ScreenBox box{lo, hi - lo};
    const std::string where = " (it is " + describe(box.pos, box.size) + ")";
    // Half a pixel is tolerated on each side: a left edge at -0.4 passes and one at -0.6 fails.
    if (lo.x < -0.5f || lo.y < -0.5f || hi.x > float(e.screenWidth) + 0.5f || hi.y > float(e.screenHeight) + 0.5f)
        return "it lies partly off the " + std::to_string(e.screenWidth) + "x" + std::to_string(e.screenHeight) +
               " screen" + where;
    if (const SimulatedAdNetwork* net = SimulatedAdNetwork::current()) {
        if (net->fullScreenAdOnScreen()) return "a full-screen ad covers the screen";
        for (const auto& view : net->bannersOnScreen()) {
            const ScreenBox ad = net->placement(*view);
            if (ad.overlaps(box))
                return std::string("the ") + positionName(view->position()) + " banner ad (" + describe(ad.pos, ad.size) +
                       ") covers it" + where;
        }
    }
    for (const DrawCmd& c : e.gui().drawn().cmds) {
        const ScreenBox drawn{c.min(), c.max() - c.min()};
        if (drawn.overlaps(box))
            return "the immediate-mode GUI draws " + (c.kind == DrawKind::Text ? "'" + c.text + "'" : std::string("a shape")) +
                   " over it (" + describe(drawn.pos, drawn.size) + ")" + where;
    }
    if (const auto* ui = e.system<UiSystem>())
        if (const GameObject* cover = ui->coverOver(*o)) {
            const Rect c = cover->getComponent<RectTransform>()->pixelRect();
            return "the UI object " + uiPath(*cover) + " (" + describe({c.x, c.y}, {c.width, c.height}) + ") lies over it" +
                   where;
        }
    return {};
}

// The runner's own commands. A command that needs frames holds the runner (holdFrames,
// holdSeconds, tap, pressKey); the others take no frame, so several run before one frame.
const std::vector<Command>& builtIns() {
    // The columns are the name, the least and greatest argument count (-1 for no upper limit), the
    // run function and the optional check made while parsing.
    static const std::vector<Command> table = {
        {"wait", 1, 1,
         [](ScriptRunner& r, const ScriptLine& l) {
             r.holdSeconds(std::strtod(l.args[0].c_str(), nullptr));
             return std::string();
         },
         [](const ScriptLine& l) {
             double d;
             return !isNumber(l.args[0], d) || d < 0 ? "wait needs a number of seconds" : std::string();
         }},
        {"frames", 1, 1,
         [](ScriptRunner& r, const ScriptLine& l) {
             r.holdFrames(std::strtol(l.args[0].c_str(), nullptr, 10));
             return std::string();
         },
         [](const ScriptLine& l) {
             std::int32_t n;
             return !parseInt(l.args[0], n) || n < 0 ? "frames needs a whole number" : std::string();
         }},
        {"press", 1, 2, runPress,
         [](const ScriptLine& l) {
             return l.args.size() == 2 && !isInt(l.args[1]) ? "press: '" + l.args[1] + "' is not an integer"
                                                               : std::string();
         }},
        {"tap", 2, 2,
         [](ScriptRunner& r, const ScriptLine& l) {
             r.tap({toFloat(l.args[0]), toFloat(l.args[1])});
             return std::string();
         },
         [](const ScriptLine& l) {
             return !isNumber(l.args[0]) || !isNumber(l.args[1]) ? "tap needs two pixel coordinates" : std::string();
         }},
        {"touch", 4, 4, runTouch, checkTouch},
        {"key", 2, 2, runKey, checkKey},
        {"tilt", 3, 3,
         [](ScriptRunner& r, const ScriptLine& l) {
             r.engine().input().injectTilt({toFloat(l.args[0]), toFloat(l.args[1]), toFloat(l.args[2])});
             return std::string();
         },
         [](const ScriptLine& l) {
             for (auto& v : l.args)
                 if (!isNumber(v)) return "tilt needs three numbers (acceleration in g)";
             return "";
         }},
        {"expect-scene", 1, 1,
         [](ScriptRunner& r, const ScriptLine& l) {
             const std::string& scene = r.engine().activeSceneName();
             return scene == l.args[0] ? std::string() : "the active scene is " + scene;
         },
         nullptr},
        {"mark", 0, 0,
         [](ScriptRunner& r, const ScriptLine&) {
             r.mark();
             return std::string();
         },
         nullptr},
        {"expect-log", 1, -1,
         [](ScriptRunner& r, const ScriptLine& l) {
             // A hit is enough even if older lines have been dropped. Only a miss is in doubt
             // then, and it is reported as lost lines instead.
             if (Debug::containsSince(l.rest, r.markIndex())) return std::string();
             const std::string lost = linesLostSince(r.markIndex());
             return lost.empty() ? "no debug log line contains that text" : lost;
         },
         nullptr},
        {"expect-no-log", 1, -1,
         [](ScriptRunner& r, const ScriptLine& l) {
             // Here a miss is the passing case, so it counts only while the lines since the mark
             // are all still kept.
             if (Debug::containsSince(l.rest, r.markIndex())) return std::string("a debug log line contains that text");
             return linesLostSince(r.markIndex());
         },
         nullptr},
        {"expect-pref", 2, -1, runExpectPref, checkExpectPref},
        {"expect-active", 1, 1, runExpectActive, nullptr},
        {"expect-inactive", 1, 1,
         [](ScriptRunner& r, const ScriptLine& l) {
             return r.engine().find(l.args[0]) ? "the object is active" : std::string();
         },
         nullptr},
        {"expect-unobstructed", 1, 1, runExpectUnobstructed, nullptr},
        {"screenshot", 1, 1, runScreenshot, nullptr},
        {"quit", 0, 0,
         [](ScriptRunner& r, const ScriptLine&) {
             r.finish();
             return std::string();
         },
         nullptr},
    };
    return table;
}

// A system's command in the runner's shape: it sees the words, not the runner.
Command fromSystem(const ScriptCommand& c) {
    Command out{c.name, c.minArgs, c.maxArgs,
                [run = c.run](ScriptRunner&, const ScriptLine& l) { return run(l.args); }, nullptr};
    // check stays empty when the system gave none, because checkLine calls whatever check is set.
    if (c.check) out.check = [check = c.check](const ScriptLine& l) { return check(l.args); };
    return out;
}

std::string arityError(const Command& c, int given) {
    const int lo = c.minArgs, hi = c.maxArgs;
    const std::string range =
        lo == hi ? std::to_string(lo) : std::to_string(lo) + (hi < 0 ? " or more" : " to " + std::to_string(hi));
    return c.name + " takes " + range + " argument(s), not " + std::to_string(given);
}

// One line's words; false for a blank or comment-only line.
bool splitLine(const std::string& raw, int number, ScriptLine& l) {
    const auto hash = raw.find('#');
    // A '#' inside a quoted text is part of the text.
    std::string body = raw;
    if (hash != std::string::npos) {
        const auto q = raw.find('"');
        // "press Go # start" is cut to "press Go". A quote in front of the first '#' keeps the
        // whole line.
        if (q == std::string::npos || q > hash) body = raw.substr(0, hash);
    }
    body = trim(body);
    if (body.empty()) return false;
    l.line = number;
    std::istringstream words(body);
    words >> l.command;
    for (std::string w; words >> w;) l.args.push_back(w);
    // rest keeps the spacing between the words as it was typed, which args loses; expect-log
    // searches for it as one text.
    l.rest = trim(body.substr(l.command.size()));
    return true;
}

// Why the line cannot run, or "" when it can.
std::string checkLine(const ScriptLine& l) {
    const auto command = findCommand(l.command);
    if (!command) return "unknown command '" + l.command + "'";
    const int n = int(l.args.size());
    // The count is tested before check runs, since the check and run functions index args without
    // testing its size.
    if (n < command->minArgs || (command->maxArgs >= 0 && n > command->maxArgs)) return arityError(*command, n);
    return command->check ? command->check(l) : std::string();
}

} // namespace

// Built-in commands are searched first, so a system's command of the same name is not reached.
// Systems must register theirs before the script is parsed, or their lines are refused as unknown.
std::optional<Command> findCommand(const std::string& name) {
    for (const Command& c : builtIns())
        if (c.name == name) return c;
    if (const ScriptCommand* c = ScriptHooks::find(name)) return fromSystem(*c);
    return std::nullopt;
}

// Returns the first problem as a line number and a reason, or nothing when the whole script
// passed. Blank and comment lines are counted but not stored, so the number matches the file.
std::optional<std::string> parseScript(const std::string& text, std::vector<ScriptLine>& out) {
    std::istringstream in(text);
    std::string raw;
    for (int number = 1; std::getline(in, raw); ++number) {
        ScriptLine l;
        if (!splitLine(raw, number, l)) continue;
        if (const std::string why = checkLine(l); !why.empty()) return std::to_string(number) + ": " + why;
        out.push_back(std::move(l));
    }
    return std::nullopt;
}

ScriptRunner::ScriptRunner(std::vector<ScriptLine> lines, std::string fileName)
    : lines_(std::move(lines)), file_(std::move(fileName)) {}

// Returns false in all cases so that execute can hand it straight on. A failure reads like
// "run.txt:3: press Go: no visible button is bound to Go", and a filled failure_ makes later calls
// of beforeFrame fail at once.
bool ScriptRunner::fail(const ScriptLine& l, const std::string& why) {
    failure_ = file_ + ":" + std::to_string(l.line) + ": " + l.command + (l.rest.empty() ? "" : " " + l.rest) + ": " + why;
    return false;
}

// The frame that follows this call is the first one held, hence the minus 1: "frames 3" leaves 2,
// two calls of finishPending use them up, and the next command runs before the fourth frame.
// "frames 0" does not hold at all.
void ScriptRunner::holdFrames(long frames) {
    if (frames <= 0) return;
    framesLeft_ = frames - 1;
    busy_ = true;
}

// Whole frames are held until the time is used up: 0.05 seconds at 0.02 per frame leaves 0.03,
// 0.01 and -0.01, so three frames run. The 1e-9 margin keeps a rounding remainder from costing one
// more frame.
void ScriptRunner::holdSeconds(double seconds) {
    // The first frame of the wait runs right after this command.
    waitLeft_ = seconds;
    if (waitLeft_ > 1e-9) {
        waitLeft_ -= frameDt_;
        busy_ = true;
    }
}

// Only the touch-down is sent now. The position is kept because finishPending sends the touch-up
// at the same place on the next call, which gives the engine one frame with the finger down.
void ScriptRunner::tap(glm::vec2 guiPixel) {
    tapAt_ = onScreen(engine(), guiPixel.x, guiPixel.y);
    engine().input().injectTouch(0, TouchPhase::Began, tapAt_);
    tapPending_ = true;
    busy_ = true;
}

void ScriptRunner::pressKey(Key key) {
    engine().input().injectKey(key, true);
    keyRelease_ = key;
    busy_ = true;
}

// Later log checks look from the next line to be logged, so lines already in the log no longer
// count.
void ScriptRunner::mark() { markIndex_ = Debug::nextIndex(); }

// Does the work left by an earlier command and returns true when another frame has to run before
// the next line. A release clears busy_ at once, because its frame is the last one needed; frame
// and time holds clear it on the call that finds nothing left.
bool ScriptRunner::finishPending() {
    if (tapPending_) {
        engine().input().injectTouch(0, TouchPhase::Ended, tapAt_);
        tapPending_ = false;
        busy_ = false;
        return true; // the release frame runs now
    }
    if (keyRelease_) {
        engine().input().injectKey(*keyRelease_, false);
        keyRelease_.reset();
        busy_ = false;
        return true;
    }
    if (framesLeft_ > 0) {
        --framesLeft_;
        return true;
    }
    if (waitLeft_ > 1e-9) {
        waitLeft_ -= frameDt_;
        return true;
    }
    busy_ = false;
    return false;
}

// Must be called once before each frame, as holds are counted in calls. It stores the engine,
// display and frame time first, because finishPending and the commands reach them through the
// runner.
ScriptRunner::Status ScriptRunner::beforeFrame(Engine& engine, Display& display, double frameDt) {
    if (!failure_.empty()) return Status::Failed;
    engine_ = &engine;
    display_ = &display;
    frameDt_ = frameDt;
    if (busy_ && finishPending()) return Status::Running;
    while (pc_ < lines_.size() && !finished_) {
        // pc_ moves on before the command runs, so a command that holds the runner is not run
        // again when the hold ends.
        if (!execute(lines_[pc_++])) return Status::Failed;
        if (busy_) return Status::Running;
    }
    return Status::Finished;
}

bool ScriptRunner::execute(const ScriptLine& l) {
    const auto command = findCommand(l.command);
    if (!command) return fail(l, "unknown command");
    const std::string why = command->run(*this, l);
    return why.empty() || fail(l, why);
}

} // namespace app
