#pragma once
// The gameplay scene's screen layer on HudCanvas: the pause, success, failed and busy panels,
// the time and chances texts, and the handlers of the on-screen buttons. It decides nothing:
// GameGUI writes the texts and says which dialog to open; the buttons hand the choice back.
#include "platform/GameObject.hpp"
#include "platform/Ui.hpp"

namespace game {

class GameGUI;

class GamePlayMenuController : public platform::Component {
public:
    platform::Ref<platform::GameObject> PausedDialog;
    platform::Ref<platform::GameObject> SuccessDialog;
    platform::Ref<platform::GameObject> FailedDialog;
    platform::Ref<platform::GameObject> LoadingDialog; // busy panel between pause button and pause dialog
    platform::Ref<platform::Text> TimeBarTxt;           // written by GameGUI every frame
    platform::Ref<platform::Text> ChancesBarTxt;        // written by GameGUI while chances remain
    platform::Ref<GameGUI> InstanceGameGUI;             // found on the object tagged "Player"
    bool IsPauseDialog = false;   // a pause dialog may still be scheduled; re-armed by Resume
    bool IsFailedDialog = false;  // the failed dialog has not been opened yet
    bool IsSuccessDialog = false; // the success dialog has not been opened yet

    GamePlayMenuController();

    void OnPause();
    void ShowPausedDialog();
    void ShowFailedDialog();
    void ShowSuccessDialog();
    void Resume();
    void Restart();
    void Menu();
    void Next();
    // The back key (Escape, a phone's back button) during play: pauses as the pause button
    // does; while the pause dialog is open it resumes as its resume button does. While a
    // pause is pending or the level has ended it does nothing (nor while a full-screen ad
    // covers the screen, when the game does not run at all).
    void OnBackKey();

    void start() override;
    void update() override;
};

} // namespace game
