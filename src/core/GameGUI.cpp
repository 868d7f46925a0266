/*
 * Runs a level from its clock to its outcome. update counts the time down, while collisions and
 * triggers schedule Crashed or Level_Complete by name, and these raise the static flags. DialogGUI
 * reads the flags, freezes the game, pays, unlocks, shows ads and opens the dialog. One-shot flags
 * such as isads and the menu's dialog flags keep repeated passes from doing this twice. Because
 * statics outlive a scene, awake and start must set them again for each level.
 */
#include "core/GameGUI.hpp"

#include "ads/AdsManager.hpp"
#include "core/Controller.hpp"
#include "core/GamePlayMenuController.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/Physics.hpp"
#include "platform/PrefStore.hpp"
#include "platform/Services.hpp"
#include "platform/VehiclePhysics.hpp"
#include "scenes/SceneIndex.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace game {
using namespace platform;

bool GameGUI::levelCompleted = false;
bool GameGUI::isCrashed = false;
int GameGUI::Chances = 3;

void GameGUI::resetStatics() {
    levelCompleted = false;
    isCrashed = false;
    Chances = 3;
}

namespace {

// The ads manager lives from the splash on; component tests run without one.
template <class Op>
void withAds(Op op) {
    if (AdsManager* ads = AdsManager::instance) op(*ads);
}

void requestLevelAds() {
    Debug::log("Loading RectBanner and Interstitial here at GamePlay...");
    withAds([](AdsManager& a) {
        a.Req_RectangleAD_BottomRight();
        a.RequestInterstitial();
    });
}

void showLevelAds() {
    withAds([](AdsManager& a) {
        a.ShowInterstitialAD();
        a.Show_RectangleAD_BottomRight();
    });
}

// The level's own object of that name: one kept from a menu scene (the menu music) is on
// its way out in the first frame of the level.
GameObject* levelObject(const std::string& name) {
    for (auto& o : Engine::current().objects())
        if (o->name == name && o->activeInHierarchy() && !o->destroyMarked() && !o->keptAcrossLoads()) return o.get();
    // When the level has no such object of its own, the plain lookup by name decides.
    return GameObject::find(name);
}

// Stored values are whatever the file held: sums of them stay within 32 bits.
std::int32_t saturated(std::int64_t v) {
    // The sum arrives in 64 bits, so it cannot wrap before the clamp: 2147483647 plus 15 stays
    // 2147483647.
    return std::int32_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void exemptFromPause(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.get()) s->setIgnoreListenerPause(true);
}

} // namespace

GameGUI::GameGUI() {
    registerMethod("Crashed", [this] { Crashed(); });
    registerMethod("Level_Complete", [this] { Level_Complete(); });
    registerMethod("StopPlayerAtLevelComplete", [this] { StopPlayerAtLevelComplete(); });
    registerMethod("ShowAdvertisement", [this] { ShowAdvertisement(); });
    registerMethod("ShowPauseDialog", [this] { ShowPauseDialog(); });
    registerMethod("OnResumeButton", [this] { OnResumeButton(); });
    registerMethod("OnRestartButton", [this] { OnRestartButton(); });
    registerMethod("OnMenuButton", [this] { OnMenuButton(); });
    registerMethod("OnNextButton", [this] { OnNextButton(); });
}

float GameGUI::timeLimitFor(int level, float configured) {
    switch (level) {
    case 1: case 2: return 160;
    case 3: case 4: return 250;
    case 5: case 6: return 360;
    case 7: case 8: return 480;
    // A level outside 1 to 8 keeps the time set on the component.
    default: return configured;
    }
}

std::string GameGUI::timeText(float minutes, float seconds) {
    const long m = long(minutes), s = long(seconds);
    // 2 minutes and 5 seconds read "2: 0 5", while 2 and 15 read "2 : 15".
    return std::to_string(m) + (seconds < 10 ? ": 0 " : " : ") + std::to_string(s);
}

void GameGUI::awake() {
    if (GameObject* hud = GameObject::find("HudCanvas"))
        InstanceGamePlayMenuController = hud->getComponent<GamePlayMenuController>();
    if (GameObject* click = levelObject("Click")) BtnClick = click->getComponent<AudioSource>();
    if (GameObject* music = levelObject("BGSound")) BGSound = music->getComponent<AudioSource>();
    levelCompleted = false;
    isPaused = false;
    isCrashed = false;
    // Only a stored 0 silences the level here; freeze and DialogGUI instead test for exactly 1
    // before they let sources play on.
    Audio::setListenerPaused(PrefStore::readInt("sound") == 0);
}

void GameGUI::start() {
    BusyIndicator::stop();
    VehiclePhysics::showMobileControllerChangerButtons = true;
    Time::setTimeScale(1);
    // Arms the one payment and the one round of result ads of this level.
    isads = true;
    Chances = 3;
    requestLevelAds();
    TotalTime = timeLimitFor(PrefStore::readInt("level"), TotalTime);
}

void GameGUI::noteOutcome(Outcome o) {
    // Only the first outcome sticks, which lets DialogGUI settle the case where both flags are up.
    if (first_ == Outcome::None) first_ = o;
}

void GameGUI::runClock() {
    TotalTime -= Time::deltaTime();
    // Rounding up shows zero only when the time is really out: 125.3 seconds left become 126,
    // shown as 2 minutes and 6 seconds.
    const float r = std::ceil(TotalTime);
    if (r <= 0) {
        isCrashed = true;
        noteOutcome(Outcome::Failure);
        displayMinutes = 0;
        displaySeconds = 0;
    } else {
        displayMinutes = std::floor(r / 60);
        displaySeconds = std::fmod(r, 60.0f);
    }
}

void GameGUI::update() {
    // The clock stops at either outcome, so time cannot run out after a completed level.
    if (!levelCompleted && !isCrashed && !isPaused) runClock();
    GamePlayMenuController* menu = InstanceGamePlayMenuController.get();
    if (menu && menu->TimeBarTxt) menu->TimeBarTxt->text = timeText(displayMinutes, displaySeconds);
    // From zero chances down the text is no longer written and keeps its last number. The call is
    // scheduled again each frame, but a repeated Crashed changes nothing further.
    if (Chances <= 0) invoke("Crashed", 2);
    else if (menu && menu->ChancesBarTxt) menu->ChancesBarTxt->text = std::to_string(Chances);
}

void GameGUI::onCollisionEnter(const Collision& c) {
    const std::string& tag = c.tag();
    // Failure follows two seconds after the hit, and until then the level plays on.
    if (tag == "Traffic") invoke("Crashed", 2);
    if (tag == "TrafficCar") invoke("Crashed", 2);
    if (tag == "crashed") invoke("Crashed", 2);
}

void GameGUI::onTriggerEnter(const Collision& c) {
    if (c.tag() != "levelcomplete") return;
    Debug::log("level complete collider hit");
    // The truck stops after half a second and success counts after two. The clock runs on in
    // between, so time that runs out there is noted first and the level counts as failed.
    invoke("StopPlayerAtLevelComplete", 0.5f);
    invoke("Level_Complete", 2);
}

void GameGUI::Crashed() {
    isCrashed = true;
    noteOutcome(Outcome::Failure);
}

void GameGUI::Level_Complete() {
    levelCompleted = true;
    noteOutcome(Outcome::Success);
}

void GameGUI::StopPlayerAtLevelComplete() {
    // A kinematic body no longer answers to forces, so the truck stays where it is.
    if (auto* body = gameObject().getComponent<RigidBody>()) body->setKinematic(true);
}

void GameGUI::freeze() {
    Time::setTimeScale(0);
    Audio::setListenerPaused(true);
    // With the sound on, the music and the button click are still heard while the listener is
    // paused.
    if (PrefStore::readInt("sound") == 1) {
        exemptFromPause(BGSound);
        exemptFromPause(BtnClick);
    }
}

void GameGUI::DialogGUI() {
    // Both flags up before this pass: the outcome flagged first decides (failure if unknown).
    const bool both = levelCompleted && isCrashed;
    const bool successWins = both && first_ == Outcome::Success;
    GamePlayMenuController* menu = InstanceGamePlayMenuController.get();

    if (levelCompleted && (!isCrashed || successWins)) {
        freeze();
        if (isads) {
            // The addition is done in 64 bits because the stored total can be any 32-bit number.
            PrefStore::writeInt("TOTALCOINS", saturated(std::int64_t(PrefStore::readInt("TOTALCOINS")) + Controller::woodfall));
            // The unlock is written with the reward, so that the first save already holds
            // both: a stop between the two saves can no longer pay without opening the level.
            const std::int64_t unlocked = PrefStore::readInt("UnlockedLevel");
            const std::int64_t next = std::int64_t(PrefStore::readInt("level")) + 1;
            // With 3 unlocked, finishing level 3 stores 4 and finishing level 2 again stores
            // nothing. From 8 on the value is no longer raised.
            const bool unlock = unlocked < next && unlocked <= 7;
            if (unlock) PrefStore::writeInt("UnlockedLevel", saturated(next));
            PrefStore::flush();
            Debug::log("Showing RectBanner and Interstitial here...");
            showLevelAds();
            // Without this a further pass would pay the coins again. The failure branch uses the
            // same flag.
            isads = false;
            if (unlock) PrefStore::flush();
        }
        if (menu && menu->IsSuccessDialog) {
            menu->IsSuccessDialog = false;
            menu->ShowSuccessDialog();
        }
    }
    // This is the counterpart of the success test: with both flags up, exactly one of the two
    // blocks runs.
    if (isCrashed && (!levelCompleted || !successWins)) {
        freeze();
        if (isads) {
            Debug::log("Showing RectBanner and Interstitial at Level Failed..");
            showLevelAds();
            isads = false;
        }
        if (menu && menu->IsFailedDialog) {
            menu->IsFailedDialog = false;
            menu->ShowFailedDialog();
        }
    }
    if (isPaused && !levelCompleted && !isCrashed) {
        Audio::setListenerPaused(true);
        // Unlike freeze, a pause exempts only the click, not the music.
        if (PrefStore::readInt("sound") == 1) exemptFromPause(BtnClick);
        if (isPausedads) {
            // The ad is due at 1.4 s, just before the dialog at 1.5 s. The time scale drops to
            // zero only with the dialog; until then the game moves on, though isPaused already
            // holds the level clock.
            invoke("ShowAdvertisement", 1.4f);
            isPausedads = false;
        }
        if (menu && menu->IsPauseDialog) {
            menu->IsPauseDialog = false;
            invoke("ShowPauseDialog", 1.5f);
        }
    }
}

void GameGUI::ShowAdvertisement() { showLevelAds(); }

void GameGUI::ShowPauseDialog() {
    Time::setTimeScale(0);
    if (GamePlayMenuController* menu = InstanceGamePlayMenuController.get()) menu->ShowPausedDialog();
}

void GameGUI::OnResumeButton() {
    isPaused = false;
    // Arms the ads for the next pause; the request below loads new ones for it.
    isPausedads = true;
    Time::setTimeScale(1);
    VehiclePhysics::showMobileControllerChangerButtons = true;
    Audio::setListenerPaused(PrefStore::readInt("sound") == 0);
    requestLevelAds();
}

// The time scale and listener pause stay as the dialog left them; in a level, awake and start set
// them again, and start also stops the busy indicator.
void GameGUI::busyAndLoad(int sceneIndex) {
    BusyIndicator::setStyle(BusyIndicator::Style::Large);
    BusyIndicator::start();
    SceneManager::loadScene(sceneIndex);
}

void GameGUI::OnRestartButton() { busyAndLoad(SceneManager::activeSceneIndex()); }
void GameGUI::OnMenuButton() { busyAndLoad(scenes::mainMenu); }
void GameGUI::OnNextButton() { busyAndLoad(scenes::vehicleSelect); }

} // namespace game
