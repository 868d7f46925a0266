#include "core/GamePlayMenuController.hpp"

#include "core/GameGUI.hpp"
#include "platform/Log.hpp"

namespace game {
using namespace platform;

namespace {
void show(const Ref<GameObject>& panel, bool on) {
    if (GameObject* p = panel.get()) p->setActive(on);
}
} // namespace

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
    show(LoadingDialog, false);
    show(PausedDialog, false);
    show(FailedDialog, false);
    show(SuccessDialog, false);
    IsSuccessDialog = true;
    IsPauseDialog = true;
    IsFailedDialog = true;
}

void GamePlayMenuController::update() {
    if (InstanceGameGUI) return;
    GameObject* player = GameObject::findWithTag("Player");
    if (!player) return;
    InstanceGameGUI = player->getComponent<GameGUI>();
    Debug::log("CAlling");
}

void GamePlayMenuController::OnPause() {
    show(LoadingDialog, true);
    if (GameGUI* g = InstanceGameGUI.get()) g->isPaused = true;
}

void GamePlayMenuController::ShowPausedDialog() {
    show(LoadingDialog, false);
    show(PausedDialog, true);
    show(FailedDialog, false);
    show(SuccessDialog, false);
}

void GamePlayMenuController::ShowFailedDialog() {
    show(PausedDialog, false);
    show(FailedDialog, true);
    show(SuccessDialog, false);
}

void GamePlayMenuController::ShowSuccessDialog() {
    show(PausedDialog, false);
    show(FailedDialog, false);
    show(SuccessDialog, true);
}

void GamePlayMenuController::Resume() {
    show(PausedDialog, false);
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
