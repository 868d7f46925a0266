#pragma once
// Keeps the gameplay dialogs' cards clear of the banners on screen: in the middle of the
// screen while its sides are free, in the middle of the free part left of the bottom-right
// rectangle while that shows, and below a top banner. Placed every frame, so a card moves
// the frame an ad arrives or leaves.
#include "platform/AdSdk.hpp"
#include "platform/Ui.hpp"

#include <vector>

namespace game {

class DialogPlacement : public platform::Component {
public:
    std::vector<platform::Ref<platform::RectTransform>> cards; // centre-anchored cards

    void update() override;

    // The middle of the part of a screen of that size (pixels) that the ads leave free.
    static glm::vec2 freeCentre(glm::vec2 screen, const std::vector<platform::ScreenBox>& ads);
};

} // namespace game
