/*
 * Shows at most one of three dialogs at a time and passes button presses on to the GameGUI on the
 * player's object. A pause takes two steps: OnPause raises the busy panel and sets isPaused, and
 * ShowPausedDialog later swaps that panel for the pause dialog. The GameGUI reference is filled in
 * by update, so a button pressed before that reaches nobody.
 */
#include "core/GamePlayMenuController.hpp"

#include "core/GameGUI.hpp"
#include "menus/SceneRefs.hpp"
#include "platform/Input.hpp"
#include "platform/Log.hpp"

namespace game {
using namespace platform;

GamePlayMenuController::GamePlayMenuController() {
    registerMethod("OnPause", [this] { OnPause(); });
    registerMethod("ShowPausedDialog", [this] { ShowPausedDialog(); });
    registerMethod("ShowFailedDialog", [this] { ShowFailedDialog(); });
    registerMethod("ShowSuccessDialog", [this] { ShowSuccessDialog(); });
    registerMethod("Resume", [this] { Resume(); });
    registerMethod("Restart", [this] { Restart(); });
    registerMethod("Menu", [this] { Menu(); });
    registerMethod("Next", [this] { Next(); });
}

void GamePlayMenuController::start() {
    setShown(LoadingDialog, false);
    setShown(PausedDialog, false);
    setShown(FailedDialog, false);
    setShown(SuccessDialog, false);
    // The in-class defaults are false, so these flags count as armed only from here on.
    IsSuccessDialog = true;
    IsPauseDialog = true;
    IsFailedDialog = true;
}

void GamePlayMenuController::update() {
    if (Engine::current().input().backKeyUp()) OnBackKey();
    // Once found, the reference is kept; until then the search runs again every frame, so the
    // player's object may appear later than this one.
    if (InstanceGameGUI) return;
    GameObject* player = GameObject::findWithTag("Player");
    if (!player) return;
    InstanceGameGUI = player->getComponent<GameGUI>();
    Debug::log("CAlling");
}

void GamePlayMenuController::OnPause() {
    setShown(LoadingDialog, true);
    if (GameGUI* g = InstanceGameGUI.get()) g->isPaused = true;
}

void GamePlayMenuController::OnBackKey() {
    GameGUI* g = InstanceGameGUI.get();
    if (!g || GameGUI::levelCompleted || GameGUI::isCrashed) return;
    // A set isPaused without a visible dialog means the pause is still on its way, so a second
    // press must not start another.
    if (isShown(PausedDialog)) Resume();
    else if (!g->isPaused) OnPause();
}

void GamePlayMenuController::ShowPausedDialog() {
    setShown(LoadingDialog, false);
    setShown(PausedDialog, true);
    setShown(FailedDialog, false);
    setShown(SuccessDialog, false);
}

void GamePlayMenuController::ShowFailedDialog() {
    setShown(PausedDialog, false);
    setShown(FailedDialog, true);
    setShown(SuccessDialog, false);
}

void GamePlayMenuController::ShowSuccessDialog() {
    setShown(PausedDialog, false);
    setShown(FailedDialog, false);
    setShown(SuccessDialog, true);
}

void GamePlayMenuController::Resume() {
    setShown(PausedDialog, false);
    // Re-armed so that the next pause can open its dialog again.
    IsPauseDialog = true;
    if (GameGUI* g = InstanceGameGUI.get()) g->OnResumeButton();
}

void GamePlayMenuController::Restart() {
    if (GameGUI* g = InstanceGameGUI.get()) g->OnRestartButton();
}

void GamePlayMenuController::Menu() {
    if (GameGUI* g = InstanceGameGUI.get()) g->OnMenuButton();
}

void GamePlayMenuController::Next() {
    if (GameGUI* g = InstanceGameGUI.get()) g->OnNextButton();
}

} // namespace game
