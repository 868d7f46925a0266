#pragma once
// The main menu: Play, the sound switch, share, rate, more games, the privacy policy, three
// promotional buttons, the store panel and the exit box that the back key (Escape) opens
// and closes.
#include "platform/GameObject.hpp"

namespace game {

class MainMenuCanvasScript : public platform::Component {
public:
    platform::Ref<platform::GameObject> MainMenuPanel; // the panel with the menu buttons
    platform::Ref<platform::GameObject> LoadingScreen; // shown while the vehicle selection loads
    platform::Ref<platform::GameObject> Exit_box;      // exit confirmation (Yes / No)
    platform::Ref<platform::GameObject> Store_Panel;
    platform::Ref<platform::GameObject> soundOn;       // icon while sound is on
    platform::Ref<platform::GameObject> soundOff;      // icon while sound is off

    MainMenuCanvasScript();
    void start() override;
    void update() override; // back key

    void Play();
    void Sound();
    void Share();
    void Rate();
    void More();
    void OnPrivacyPolicyLinkClick();
    void Advertisement1();
    void Advertisement2();
    void InstallBtn();
    void StoreBtn();
    void GoBackToMenu();
    void QuitBtn();
    void ExitNo();
    void ExitYes();

private:
    void showSoundState(bool on);
    void openExitBox();
    void closeExitBox();
};

} // namespace game
