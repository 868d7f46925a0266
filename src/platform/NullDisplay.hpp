#pragma once
// The display of headless runs: no window, no GPU, no events, and no frame is drawn (the
// engine is told so). The screen is a size the engine reports; focus changes hold the engine
// as a covering screen would, while frames keep their fixed length.
#include "platform/Display.hpp"

namespace platform {

class NullDisplay : public Display {
public:
    NullDisplay(Engine& engine, int width, int height);

    bool pumpEvents(Engine&) override { return true; }
    bool screenshot(const std::string& path, std::string& error) override;
    std::optional<RenderCounters> counters() const override { return std::nullopt; }
    bool suspended() const override { return false; }
    void resize(int width, int height) override;
    void simulateFocus(bool focused) override;

private:
    Engine& engine_;
};

} // namespace platform
