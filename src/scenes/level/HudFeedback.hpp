#pragma once
// What the level's HUD shows beside the referee's two texts, which it never writes: a "LOG
// LOST!" notice and a red flash round the chances when a log falls, the time panel pulsing
// red in the last ten seconds, the speed, how far along the road to the finish the truck is,
// what failed the level (in the failure dialog), and the coins earned counting up to the new
// balance (in the success dialog).
#include "platform/Ui.hpp"

namespace game {

class GamePlayMenuController;

class HudFeedback : public platform::Component {
public:
    float noticeSeconds = 2.0f; // how long "LOG LOST!" stays
    float flashSeconds = 1.2f;  // how long the chances flash (three pulses)
    float warnBelow = 10.0f;    // seconds left from which the time panel pulses
    float countSeconds = 1.2f;  // the success dialog's count-up

    platform::Ref<GamePlayMenuController> menu;
    platform::Ref<platform::Image> timePanel;
    platform::Ref<platform::Image> chancesFlash; // a red frame behind the chances panel
    platform::Ref<platform::GameObject> notice;
    platform::Ref<platform::Text> speedText;
    platform::Ref<platform::RectTransform> progressFill, progressMarker;
    float progressWidth = 300;                    // canvas units of the bar's track
    platform::Ref<platform::Text> failureLine;    // the failure dialog's line under its title
    platform::Ref<platform::Text> coinsText, balanceText;

    void update() override;

    // The failure dialog's line for what ended the level: "Traffic"/"TrafficCar"/"crashed"
    // for a contact, "chances" for the last log lost, "time" for the clock.
    static std::string failureText(const std::string& cause);

private:
    void watchChances(float dt);
    void warnTime(float elapsed);
    void showDriving();
    void showResult(float dt);
    std::string failureCause() const;
    glm::vec4 timeColour_{0.0f};
    int lastChances_ = 3;
    double chancesGoneAt_ = -1; // game time the last chance went
    float noticeLeft_ = 0, flashLeft_ = 0;
    float clock_ = 0;          // unscaled seconds, for pulses
    float counted_ = -1;       // seconds into the count-up; -1 before the dialog opened
    bool causeShown_ = false;
    float roadHint_ = 0;
};

} // namespace game
