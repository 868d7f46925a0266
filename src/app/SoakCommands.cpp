#include "app/SoakCommands.hpp"
#include "app/Words.hpp"

#include "platform/Display.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "platform/PrefStore.hpp"
#include "platform/ScriptHooks.hpp"
#include "platform/Ui.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <malloc.h>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <variant>
#include <vector>

namespace app {
using namespace platform;

namespace {

long residentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Buttons the monkey leaves alone: they spend or hand out coins, wipe the progress, quit,
// or open a link outside the game. Everything else on screen is fair game.
const std::set<std::string> untouchable{"GetFreeCoins", "BuyThisItem", "BuyButton", "ResetAll", "Yes",
                                        "ExitYes", "Rate", "More", "Share", "OnPrivacyPolicyLinkClick",
                                        "PolicyLink", "InstallBtn", "Advertisement1", "Advertisement2"};

// Plays level after level through the menus, one decision every quarter of a second of
// frame time; logs one line per level and quits when enough levels were played.
class SoakRun : public EngineSystem {
public:
    SoakRun(int levels, unsigned seed, bool faults, Display& display, bool realTimeFrames)
        : levels_(levels), faults_(faults), rng_(seed), display_(display), realTimeFrames_(realTimeFrames) {}

    // Input goes in as the frame starts, as the window shell's does.
    void beforeInput() override {
        Engine& e = Engine::current();
        if (finished_) return;
        restoreFaults(e);
        checkTruck(e);
        if (++frames_ % 15 != 0) return;
        if (frames_ - lastLevelFrame_ > stuckFrames) {
            Debug::logError("soak: no level ended for " + std::to_string(stuckFrames / 60) + " s in " + e.activeSceneName() +
                            (e.suspended() ? " (suspended)" : "") + "; buttons under a grid of taps:" + visibleButtons(e));
            finished_ = true;
            e.quit();
            return;
        }
        if (keyDown_) {
            e.input().injectKey(Key::Escape, false);
            keyDown_ = false;
            return;
        }
        if (chance(0.06)) monkey(e);
        else navigate(e);
    }

    void afterSceneLoad() override {
        Engine& e = Engine::current();
        if (inLevel_) endLevel(e);
        if (e.activeSceneName() == "game") {
            inLevel_ = true;
            levelStart_ = Debug::nextIndex();
            level_ = prefText("level");
        }
    }

private:
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    void endLevel(Engine& e) {
        inLevel_ = false;
        // Memory is read once the level's scene has gone, with the allocator's free pages
        // handed back, so the figures of different levels compare like with like.
#ifdef __GLIBC__
        malloc_trim(0);
        rssKb_ = residentKb();
        const auto m = mallinfo2();
        heapKb_ = long((m.uordblks + m.hblkhd) / 1024); // small blocks in use plus mapped large ones
#else
        rssKb_ = residentKb(); // elsewhere (the browser) only what the system says, no heap figure
        heapKb_ = 0;
#endif
        const bool paid = Debug::containsSince("Showing RectBanner and Interstitial here...", levelStart_);
        const bool failed = Debug::containsSince("Showing RectBanner and Interstitial at Level Failed", levelStart_);
        const char* outcome = paid ? "success" : failed ? "failure" : "left";
        ++played_;
        lastLevelFrame_ = frames_;
        Debug::log("soak: level " + std::to_string(played_) + " number " + level_ + " outcome " +
                   (deadEnd_ ? std::string(outcome) + "-dead-end" : std::string(outcome)) + " coins " + prefText("TOTALCOINS") +
                   " unlocked " + prefText("UnlockedLevel") + " car " + prefText("PlayerCar") + " rss-kb " +
                   std::to_string(rssKb_) + " heap-kb " + std::to_string(heapKb_) + " frames " + std::to_string(frames_));
        deadEnd_ = false;
        if (played_ >= levels_) {
            finished_ = true;
            Debug::log("soak: done");
            e.quit();
        }
    }

    // The truck must never hold a position that is not a number.
    void checkTruck(Engine& e) {
        if (!inLevel_) return;
        GameObject* truck = e.findWithTag("Player");
        if (!truck) return;
        const glm::vec3 p = truck->transform().position();
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) return;
        Debug::logError("soak: the truck's position is not finite");
        finished_ = true;
        e.quit();
    }

    bool tapButton(Engine& e, const std::string& handler, std::optional<int> arg = std::nullopt) {
        auto* ui = e.system<UiSystem>();
        Button* b = ui ? ui->findButton(handler, arg) : nullptr;
        if (!b) return false;
        tapAt(e, b->tapPoint());
        return true;
    }

    // A quick tap: down and up within one frame, through the touch path.
    void tapAt(Engine& e, glm::vec2 gui, int finger = 0) {
        const glm::vec2 screen{gui.x, float(e.screenHeight) - gui.y};
        e.input().injectTouch(finger, TouchPhase::Began, screen);
        e.input().injectTouch(finger, TouchPhase::Ended, screen);
    }

    std::string visibleButtons(Engine& e) {
        std::set<std::string> seen;
        auto* ui = e.system<UiSystem>();
        for (int y = 0; ui && y < e.screenHeight; y += 20)
            for (int x = 0; x < e.screenWidth; x += 20)
                if (auto* b = dynamic_cast<Button*>(ui->hitTest({float(x), float(y)}))) seen.insert(b->handler());
        std::string out;
        for (auto& h : seen) out += " " + h;
        out = out.empty() ? " none" : out;
        out += "; open panels:";
        for (const char* panel : {"LoadingDialog", "PausedDialog", "FailedDialog", "SuccessDialog", "Exit_box"})
            if (e.find(panel)) out += std::string(" ") + panel;
        return out;
    }

    bool active(Engine& e, const char* name) { return e.find(name) != nullptr; }

    void navigate(Engine& e) {
        const std::string& scene = e.activeSceneName();
        if (active(e, "Exit_box") && tapButton(e, "ExitNo")) return;
        if (scene == "SplashScene") {
            tapButton(e, "OnPrivacyPolicyAceepted");
        } else if (scene == "MainMenuScene") {
            if (!tapButton(e, "Play")) tapButton(e, "StoreBack");
        } else if (scene == "VehicleSelectScene") {
            // A locked truck on show: browse back towards one that is owned.
            if (!tapButton(e, "GoToLevelSelection")) tapButton(e, "Prev_Vehicle");
        } else if (scene == "LevelSelectScene") {
            chooseLevel(e);
        } else if (scene == "game") {
            if (deadEnd(e)) return;
            if (active(e, "SuccessDialog")) tapButton(e, chance(0.8) ? "Next" : chance(0.5) ? "Restart" : "Menu");
            else if (active(e, "FailedDialog")) tapButton(e, chance(0.7) ? "Restart" : "Menu");
            else if (active(e, "PausedDialog")) tapButton(e, chance(0.9) ? "Resume" : chance(0.5) ? "Restart" : "Menu");
        }
    }

    // A pause pressed as the level ends leaves its busy panel over the result dialog, and
    // no button can be reached any more. A player would close the game and start it again;
    // the run notes it and goes back to the main menu.
    bool deadEnd(Engine& e) {
        const bool stuck = active(e, "LoadingDialog") && (active(e, "SuccessDialog") || active(e, "FailedDialog"));
        stuckSteps_ = stuck ? stuckSteps_ + 1 : 0;
        if (stuckSteps_ < 20) return false;
        Debug::log("soak: dead end: the busy panel covers the result dialog; back to the main menu");
        deadEnd_ = true;
        stuckSteps_ = 0;
        e.loadScene("MainMenuScene");
        return true;
    }

    // Mostly the newest open level, sometimes any open one.
    void chooseLevel(Engine& e) {
        long unlocked = 1;
        if (!parseInt(prefText("UnlockedLevel"), unlocked)) unlocked = 1;
        unlocked = std::clamp(unlocked, 1L, 8L);
        const int wanted = chance(0.5) ? int(unlocked) : 1 + pick(int(unlocked));
        if (!tapButton(e, "Goto_Level_X", wanted)) tapButton(e, "Goto_Level_X", 1);
    }

    void monkey(Engine& e) {
        const int what = pick(faults_ ? 10 : 5);
        switch (what) {
        case 0: case 1: tapRandomButton(e); break;
        case 2:
            e.input().injectKey(Key::Escape, true);
            keyDown_ = true;
            break;
        case 3: tapButton(e, "OnPause"); break;
        case 4: tapButton(e, "ChangeControls"); break;
        case 5: badTilt(e); break;
        case 6: tenFingers(e); break;
        case 7: outside(e); break;
        case 8: shrink(e); break;
        default: stall(); break;
        }
    }

    // Random points until one lands on a button the monkey may press.
    void tapRandomButton(Engine& e) {
        auto* ui = e.system<UiSystem>();
        if (!ui) return;
        for (int tries = 0; tries < 60; ++tries) {
            const glm::vec2 p{float(pick(std::max(1, e.screenWidth))), float(pick(std::max(1, e.screenHeight)))};
            auto* b = dynamic_cast<Button*>(ui->hitTest(p));
            if (!b || untouchable.count(b->handler())) continue;
            tapAt(e, p);
            return;
        }
    }

    void badTilt(Engine& e) {
        const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
        const float values[] = {nan, inf, -inf, 1e30f, -1e30f, 40.0f, 0.0f};
        e.input().injectTilt({values[pick(7)], values[pick(7)], values[pick(7)]});
        tiltFrames_ = 30;
    }

    void tenFingers(Engine& e) {
        for (int f = 1; f <= 10; ++f)
            e.input().injectTouch(f, TouchPhase::Began,
                                  {float(pick(std::max(1, e.screenWidth))), float(pick(std::max(1, e.screenHeight)))});
        fingersDown_ = true;
    }

    void outside(Engine& e) {
        const glm::vec2 points[] = {{-50, -50}, {float(e.screenWidth) + 80, 10}, {10, float(e.screenHeight) * 3},
                                    {-1e9f, 1e9f}};
        const glm::vec2 p = points[pick(4)];
        e.input().injectTouch(11, TouchPhase::Began, p);
        e.input().injectTouch(11, TouchPhase::Moved, p * 0.5f);
        e.input().injectTouch(11, TouchPhase::Ended, p);
    }

    // A 1x1 window for a moment (the window itself when there is one), then its old size.
    void shrink(Engine& e) {
        if (shrunk_) return;
        oldW_ = e.screenWidth;
        oldH_ = e.screenHeight;
        display_.resize(1, 1);
        shrunk_ = 20;
    }

    // Focus lost for a moment, or a frame that takes a whole second.
    void stall() {
        if (chance(0.5)) {
            if (!suspended_) {
                display_.simulateFocus(false);
                suspended_ = 20;
            }
            return;
        }
        // Frames that measure real time take the second; fixed-length frames keep their
        // length, and scripts use frame-spike instead.
        if (realTimeFrames_) std::this_thread::sleep_for(std::chrono::seconds(1));
    }

    void restoreFaults(Engine& e) {
        if (tiltFrames_ > 0 && --tiltFrames_ == 0) e.input().injectTilt({0, 0, -1});
        if (fingersDown_) {
            for (int f = 1; f <= 10; ++f) e.input().injectTouch(f, TouchPhase::Ended, {-1, -1});
            fingersDown_ = false;
        }
        if (shrunk_ > 0 && --shrunk_ == 0) display_.resize(oldW_, oldH_);
        if (suspended_ > 0 && --suspended_ == 0) display_.simulateFocus(true);
    }

    int levels_;
    bool faults_;
    std::mt19937 rng_;
    Display& display_;
    bool realTimeFrames_;
    static constexpr long stuckFrames = 60 * 1500; // a level lasts 480 s at most, plus menus and pauses
    long frames_ = 0;
    long lastLevelFrame_ = 0;
    int played_ = 0;
    bool finished_ = false;
    bool inLevel_ = false;
    std::size_t levelStart_ = 0;
    std::string level_;
    bool keyDown_ = false;
    bool deadEnd_ = false;
    int stuckSteps_ = 0;
    long rssKb_ = 0, heapKb_ = 0;
    int tiltFrames_ = 0;
    bool fingersDown_ = false;
    int shrunk_ = 0, oldW_ = 0, oldH_ = 0;
    int suspended_ = 0;
};


// The player's truck, when a level is on.
GameObject* truck() { return Engine::hasCurrent() ? Engine::current().findWithTag("Player") : nullptr; }

} // namespace

void registerSoakCommands(Display& display, bool realTimeFrames) {
    ScriptHooks::add(ScriptCommand{
        "soak", 2, 3,
        [&display, realTimeFrames](const std::vector<std::string>& a) -> std::string {
            long levels = 0, seed = 0;
            parseInt(a[0], levels);
            parseInt(a[1], seed);
            if (auto* drive = ScriptHooks::find("drive")) {
                const std::string why = drive->run({"on"});
                if (!why.empty()) return why;
            } else {
                return "this build has no built-in driver";
            }
            Engine::current().addSystem(std::make_unique<SoakRun>(int(levels), unsigned(seed), a.size() == 3, display, realTimeFrames));
            return {};
        },
        [](const std::vector<std::string>& a) -> std::string {
            long n = 0;
            if (!parseInt(a[0], n) || n < 1) return "soak: LEVELS must be a whole number above 0";
            if (!parseInt(a[1], n)) return "soak: SEED must be a whole number";
            if (a.size() == 3 && a[2] != "faults") return "soak: the third word can only be faults";
            return {};
        }});
    ScriptHooks::add(ScriptCommand{
        "tilt-any", 3, 3,
        // Like tilt, but any float the C library reads, nan and inf included (a broken sensor).
        [](const std::vector<std::string>& a) -> std::string {
            Engine::current().input().injectTilt({std::strtof(a[0].c_str(), nullptr), std::strtof(a[1].c_str(), nullptr),
                                                  std::strtof(a[2].c_str(), nullptr)});
            return {};
        },
        nullptr});
    ScriptHooks::add(ScriptCommand{
        "frame-spike", 1, 1,
        // One frame that took this long, run between two ordinary ones.
        [](const std::vector<std::string>& a) -> std::string {
            Engine::current().frame(std::strtod(a[0].c_str(), nullptr));
            return {};
        },
        nullptr});
    ScriptHooks::add(ScriptCommand{
        "window-size", 2, 2,
        [&display](const std::vector<std::string>& a) -> std::string {
            long w = 0, h = 0;
            parseInt(a[0], w);
            parseInt(a[1], h);
            display.resize(int(w), int(h));
            return {};
        },
        [](const std::vector<std::string>& a) -> std::string {
            long w = 0, h = 0;
            return parseInt(a[0], w) && parseInt(a[1], h) && w > 0 && h > 0 ? std::string() : "window-size: W and H are pixels above 0";
        }});
    ScriptHooks::add(ScriptCommand{
        "focus", 1, 1,
        [&display](const std::vector<std::string>& a) -> std::string {
            display.simulateFocus(a[0] == "gained");
            return {};
        },
        [](const std::vector<std::string>& a) -> std::string {
            return a[0] == "lost" || a[0] == "gained" ? std::string() : "focus takes lost or gained";
        }});
    ScriptHooks::add(ScriptCommand{
        "expect-truck-finite", 0, 0,
        [](const std::vector<std::string>&) -> std::string {
            GameObject* t = truck();
            if (!t) return "there is no truck";
            const glm::vec3 p = t->transform().position();
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return "the truck's position is not finite";
            Debug::log("truck at " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z));
            return {};
        },
        nullptr});
    ScriptHooks::add(ScriptCommand{
        "log-rss", 0, 0,
        [](const std::vector<std::string>&) -> std::string {
            Debug::log("rss kb: " + std::to_string(residentKb()));
            return {};
        },
        nullptr});
    ScriptHooks::add(ScriptCommand{
        "log-pref", 1, 1,
        [](const std::vector<std::string>& a) -> std::string {
            Debug::log("pref " + a[0] + ": " + prefText(a[0]));
            return {};
        },
        nullptr});
    ScriptHooks::add(ScriptCommand{
        "expect-pref-range", 3, 3,
        [](const std::vector<std::string>& a) -> std::string {
            long lo = 0, hi = 0, v = 0;
            parseInt(a[1], lo);
            parseInt(a[2], hi);
            const std::string seen = prefText(a[0]);
            if (!parseInt(seen, v) || v < lo || v > hi) return "the store holds " + seen;
            return {};
        },
        [](const std::vector<std::string>& a) -> std::string {
            long n = 0;
            return parseInt(a[1], n) && parseInt(a[2], n) ? std::string() : "expect-pref-range: LO and HI must be integers";
        }});
}

} // namespace app
