#pragma once
// The referee of one level, on the player's truck (tagged "Player"): sets the time limit from
// the chosen level, counts it down, keeps the shared chances, watches contacts with traffic and
// the finish zone, decides success or failure, pays the reward, opens the next level, drives
// the pause flow and calls the ads manager at start, end and pause. Shows nothing itself: it
// writes the HUD texts and asks GamePlayMenuController to open its panels.
#include "platform/Audio.hpp"
#include "platform/GameObject.hpp"

#include <string>

namespace game {

class GamePlayMenuController;

class GameGUI : public platform::Component {
public:
    // Process-wide level state, shared with the cargo and dialog components.
    static bool levelCompleted; // the level has been completed; cleared when a GameGUI is created
    static bool isCrashed;      // the level has failed; cleared when a GameGUI is created
    static int Chances;         // chances left; 3 at start, lowered by each fallen log, no lower bound
    static void resetStatics();

    bool isPaused = false;   // a pause was requested (pause button); cleared by OnResumeButton
    bool isPausedads = true; // the next pause may show an interstitial
    bool isads = true;       // the end-of-level work (reward, unlock, ads) has not run yet
    float TotalTime = 160;   // seconds left; replaced by the level's limit at start
    float displayMinutes = 0;
    float displaySeconds = 0;
    platform::Ref<GamePlayMenuController> InstanceGamePlayMenuController;
    platform::Ref<platform::AudioSource> BtnClick;
    platform::Ref<platform::AudioSource> BGSound;

    GameGUI();

    void Crashed();
    void Level_Complete();
    void StopPlayerAtLevelComplete();
    void DialogGUI();
    void ShowAdvertisement();
    void ShowPauseDialog();
    void OnResumeButton();
    void OnRestartButton();
    void OnMenuButton();
    void OnNextButton();

    // The level's time limit in seconds, or `configured` for a level outside 1..8.
    static float timeLimitFor(int level, float configured);
    // "2: 0 5" for 2 minutes 5 seconds, "1 : 15" for 1 minute 15 seconds.
    static std::string timeText(float minutes, float seconds);

    void awake() override;
    void start() override;
    void update() override;
    void onGui() override { DialogGUI(); }
    void onCollisionEnter(const platform::Collision& c) override;
    void onTriggerEnter(const platform::Collision& c) override;

private:
    enum class Outcome { None, Success, Failure };
    void runClock();
    void freeze();
    void busyAndLoad(int sceneIndex);
    void noteOutcome(Outcome o);
    // When both flags are up before the same GUI pass, the outcome flagged first wins (a
    // time out during a frame is flagged before that frame's deferred calls run).
    Outcome first_ = Outcome::None;
};

} // namespace game
