#include "app/Script.hpp"

#include "platform/Display.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "platform/PrefStore.hpp"
#include "platform/ScriptHooks.hpp"
#include "platform/Ui.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace app {
using namespace platform;

namespace {

struct Shape {
    const char* name;
    int minArgs, maxArgs; // -1: any (rest of line)
};

const Shape shapes[] = {
    {"wait", 1, 1},         {"frames", 1, 1},        {"press", 1, 2},        {"tap", 2, 2},
    {"touch", 4, 4},        {"key", 2, 2},           {"tilt", 3, 3},         {"expect-scene", 1, 1},
    {"mark", 0, 0},         {"expect-log", 1, -1},   {"expect-no-log", 1, -1}, {"expect-pref", 2, -1},
    {"expect-active", 1, 1}, {"expect-inactive", 1, 1}, {"screenshot", 1, 1}, {"quit", 0, 0},
};

// Numbers the runner later reads as float: finite and within float range.
bool isNumber(const std::string& s, double& v) {
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(v) && std::fabs(v) <= 1e30;
}

// Whole numbers the runner later reads as int.
bool isInt(const std::string& s, long& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() && v >= INT32_MIN && v <= INT32_MAX;
}

float toFloat(const std::string& s) { return float(std::strtod(s.c_str(), nullptr)); }
int toInt(const std::string& s) { return int(std::strtol(s.c_str(), nullptr, 10)); }

std::string checkArgs(const ScriptLine& l) {
    const auto& a = l.args;
    double d;
    long n;
    const std::string& c = l.command;
    if (c == "wait" && (!isNumber(a[0], d) || d < 0)) return "wait needs a number of seconds";
    if (c == "frames" && (!isInt(a[0], n) || n < 0)) return "frames needs a whole number";
    if (c == "press" && a.size() == 2 && !isInt(a[1], n)) return "press: '" + a[1] + "' is not an integer";
    if (c == "tap" && (!isNumber(a[0], d) || !isNumber(a[1], d))) return "tap needs two pixel coordinates";
    if (c == "touch") {
        if (!isInt(a[0], n) || n < 0) return "touch: '" + a[0] + "' is not a finger id";
        if (a[1] != "down" && a[1] != "move" && a[1] != "up") return "touch: phase must be down, move or up";
        if (!isNumber(a[2], d) || !isNumber(a[3], d)) return "touch needs two pixel coordinates";
    }
    if (c == "key") {
        if (keyFromName(a[0]) == Key::None) return "key: unknown key name '" + a[0] + "'";
        if (a[1] != "down" && a[1] != "up" && a[1] != "press") return "key: action must be down, up or press";
    }
    if (c == "tilt")
        for (auto& v : a)
            if (!isNumber(v, d)) return "tilt needs three numbers (acceleration in g)";
    if (c == "expect-pref") {
        const std::string value = l.rest.substr(l.rest.find(a[0]) + a[0].size());
        std::string v = value;
        v.erase(0, v.find_first_not_of(" \t"));
        v.erase(v.find_last_not_of(" \t") + 1);
        if (v != "absent" && !isInt(v, n) && !(v.size() >= 2 && v.front() == '"' && v.back() == '"'))
            return "expect-pref: value must be an integer, a \"quoted text\" or absent";
    }
    return {};
}

std::string trim(std::string s) {
    s.erase(0, s.find_first_not_of(" \t\r"));
    const auto e = s.find_last_not_of(" \t\r");
    s.erase(e == std::string::npos ? 0 : e + 1);
    return s;
}

} // namespace

std::optional<std::string> parseScript(const std::string& text, std::vector<ScriptLine>& out) {
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        const auto hash = raw.find('#');
        // A '#' inside a quoted text is part of the text.
        std::string body = raw;
        if (hash != std::string::npos) {
            const auto q = raw.find('"');
            if (q == std::string::npos || q > hash) body = raw.substr(0, hash);
        }
        body = trim(body);
        if (body.empty()) continue;
        ScriptLine l;
        l.line = number;
        std::istringstream words(body);
        words >> l.command;
        for (std::string w; words >> w;) l.args.push_back(w);
        l.rest = trim(body.substr(l.command.size()));
        const Shape* shape = nullptr;
        for (auto& s : shapes)
            if (l.command == s.name) shape = &s;
        int minA, maxA;
        if (shape) {
            minA = shape->minArgs;
            maxA = shape->maxArgs;
        } else if (auto* hook = ScriptHooks::find(l.command)) {
            minA = hook->minArgs;
            maxA = hook->maxArgs;
        } else {
            return std::to_string(number) + ": unknown command '" + l.command + "'";
        }
        const int n = int(l.args.size());
        if (n < minA || (maxA >= 0 && n > maxA))
            return std::to_string(number) + ": " + l.command + " takes " +
                   (minA == maxA ? std::to_string(minA) : std::to_string(minA) + (maxA < 0 ? " or more" : " to " + std::to_string(maxA))) +
                   " argument(s), not " + std::to_string(n);
        std::string why = shape ? checkArgs(l) : std::string();
        if (!shape && ScriptHooks::find(l.command)->check) why = ScriptHooks::find(l.command)->check(l.args);
        if (!why.empty()) return std::to_string(number) + ": " + why;
        out.push_back(std::move(l));
    }
    return std::nullopt;
}

ScriptRunner::ScriptRunner(std::vector<ScriptLine> lines, std::string fileName)
    : lines_(std::move(lines)), file_(std::move(fileName)) {}

bool ScriptRunner::fail(const ScriptLine& l, const std::string& why) {
    failure_ = file_ + ":" + std::to_string(l.line) + ": " + l.command + (l.rest.empty() ? "" : " " + l.rest) + ": " + why;
    return false;
}

void ScriptRunner::tapAt(Engine& engine, float guiX, float guiY) {
    tapX_ = guiX;
    tapY_ = float(engine.screenHeight) - guiY;
    engine.input().injectTouch(0, TouchPhase::Began, {tapX_, tapY_});
    tapPhase_ = 1;
    busy_ = true;
}

ScriptRunner::Status ScriptRunner::beforeFrame(Engine& engine, Display& display, double frameDt) {
    if (!failure_.empty()) return Status::Failed;
    frameDt_ = frameDt;
    // Finish what the current command started.
    if (busy_) {
        if (tapPhase_ == 1) {
            engine.input().injectTouch(0, TouchPhase::Ended, {tapX_, tapY_});
            tapPhase_ = 0;
            busy_ = false;
            return Status::Running; // the release frame runs now
        }
        if (keyRelease_ >= 0) {
            engine.input().injectKey(Key(keyRelease_), false);
            keyRelease_ = -1;
            busy_ = false;
            return Status::Running;
        }
        if (framesLeft_ > 0) {
            --framesLeft_;
            return Status::Running;
        }
        if (waitLeft_ > 1e-9) {
            waitLeft_ -= frameDt;
            return Status::Running;
        }
        busy_ = false;
    }
    while (pc_ < lines_.size()) {
        const ScriptLine& l = lines_[pc_++];
        if (!execute(l, engine, display)) return Status::Failed;
        if (l.command == "quit") return Status::Finished;
        if (busy_) return Status::Running;
    }
    return Status::Finished;
}

bool ScriptRunner::execute(const ScriptLine& l, Engine& engine, Display& display) {
    const auto& a = l.args;
    const std::string& c = l.command;
    Input& in = engine.input();
    if (c == "wait") {
        // The first frame of the wait runs right after this command.
        waitLeft_ = std::strtod(a[0].c_str(), nullptr);
        if (waitLeft_ > 1e-9) {
            waitLeft_ -= frameDt_;
            busy_ = true;
        }
        return true;
    }
    if (c == "frames") {
        const long n = std::strtol(a[0].c_str(), nullptr, 10);
        if (n > 0) {
            framesLeft_ = n - 1;
            busy_ = true;
        }
        return true;
    }
    if (c == "press") {
        std::optional<int> arg;
        if (a.size() == 2) arg = toInt(a[1]);
        auto* ui = engine.system<UiSystem>();
        Button* b = ui ? ui->findButton(a[0], arg) : nullptr;
        if (!b) return fail(l, "no visible button is bound to " + a[0] + (arg ? " " + a[1] : ""));
        // The centre of the button as drawn (turned buttons turn about their pivot).
        glm::vec2 centre{0.0f};
        for (const glm::vec2& corner : b->gameObject().getComponent<RectTransform>()->pixelCorners()) centre += corner * 0.25f;
        tapAt(engine, centre.x, centre.y);
        return true;
    }
    if (c == "tap") {
        tapAt(engine, toFloat(a[0]), toFloat(a[1]));
        return true;
    }
    if (c == "touch") {
        const TouchPhase phase = a[1] == "down" ? TouchPhase::Began : a[1] == "move" ? TouchPhase::Moved : TouchPhase::Ended;
        in.injectTouch(toInt(a[0]), phase, {toFloat(a[2]), float(engine.screenHeight) - toFloat(a[3])});
        return true;
    }
    if (c == "key") {
        const Key k = keyFromName(a[0]);
        if (a[1] == "down") in.injectKey(k, true);
        else if (a[1] == "up") in.injectKey(k, false);
        else {
            in.injectKey(k, true);
            keyRelease_ = int(k);
            busy_ = true;
        }
        return true;
    }
    if (c == "tilt") {
        in.injectTilt({toFloat(a[0]), toFloat(a[1]), toFloat(a[2])});
        return true;
    }
    if (c == "expect-scene") {
        if (engine.activeSceneName() != a[0]) return fail(l, "the active scene is " + engine.activeSceneName());
        return true;
    }
    if (c == "mark") {
        markIndex_ = Debug::nextIndex();
        return true;
    }
    if (c == "expect-log") {
        if (!Debug::containsSince(l.rest, markIndex_)) return fail(l, "no debug log line contains that text");
        return true;
    }
    if (c == "expect-no-log") {
        if (Debug::containsSince(l.rest, markIndex_)) return fail(l, "a debug log line contains that text");
        return true;
    }
    if (c == "expect-pref") {
        const std::string& key = a[0];
        std::string v = trim(l.rest.substr(l.rest.find(key) + key.size()));
        auto seen = [&]() -> std::string {
            auto& vals = PrefStore::values();
            auto it = vals.find(key);
            if (it == vals.end()) return "absent";
            if (auto* i = std::get_if<std::int32_t>(&it->second)) return std::to_string(*i);
            return "\"" + std::get<std::string>(it->second) + "\"";
        }();
        if (seen != v) return fail(l, "the store holds " + seen);
        return true;
    }
    if (c == "expect-active") {
        if (!engine.find(a[0])) {
            return fail(l, engine.findAny(a[0]) ? "the object is inactive" : "there is no object of that name");
        }
        return true;
    }
    if (c == "expect-inactive") {
        if (engine.find(a[0])) return fail(l, "the object is active");
        return true;
    }
    if (c == "screenshot") {
        std::string error;
        if (!display.screenshot(a[0], error)) return fail(l, error);
        return true;
    }
    if (c == "quit") return true;
    if (auto* hook = ScriptHooks::find(c)) {
        const std::string why = hook->run(a);
        if (!why.empty()) return fail(l, why);
        return true;
    }
    return fail(l, "unknown command");
}

} // namespace app
