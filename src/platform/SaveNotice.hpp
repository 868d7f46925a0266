#pragma once
// A short notice on screen while the saved progress cannot be written (the latest save
// failed, so what the player did since is not kept): the player learns it at once, not
// only from the log. It goes as soon as a save succeeds again. Drawn above the UI, the GUI
// and the ads when added as the last system.
#include "platform/Engine.hpp"

namespace platform {

class SaveNotice : public EngineSystem {
public:
    explicit SaveNotice(const Engine& engine) : engine_(engine) {}
    void overlay(DrawList& out) const override;

    static constexpr const char* text = "Progress could not be saved";

private:
    const Engine& engine_;
};

} // namespace platform
