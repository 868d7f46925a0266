#pragma once
// A headless world for component tests: a fresh engine (with its own in-memory store, empty
// log and every other service clean), the game's process-wide values reset and its clips
// known to the audio service, as the game starts. Step it frame by frame.
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "platform/PrefStore.hpp"
#include "platform/Ui.hpp"

#include <string>

namespace testing_support {

class TestWorld {
public:
    explicit TestWorld(bool resetGame = true);
    ~TestWorld();

    platform::Engine engine;

    void frame(double dt = 1.0 / 60.0) { engine.frame(dt); }
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) engine.frame(dt);
    }
    // Runs frames until that much frame time has passed.
    void seconds(double s, double dt = 1.0 / 60.0);
    // Taps a GUI pixel (origin top left) through the touch path: down one frame, up the next.
    void tap(float guiX, float guiY);
    // Taps the centre of the topmost visible button bound to the handler.
    bool press(const std::string& handler);
    bool press(const std::string& handler, int argument);
    bool logged(const std::string& text) const { return platform::Debug::containsSince(text, 0); }
    std::size_t logCount(const std::string& text) const { return platform::Debug::countSince(text, 0); }
    platform::GameObject* make(const std::string& name, platform::GameObject* parent = nullptr) {
        return engine.createObject(name, parent);
    }
};

} // namespace testing_support
