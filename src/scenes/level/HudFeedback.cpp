/*
 * Drives the level's HUD each frame: the lost-chance notice and flash, the low-time warning, speed
 * and progress, and the texts of the result dialogs. The timers run on unscaled time, so they
 * still advance when the level's end stops game time. watchChances goes before showResult because
 * it stamps the moment the chances ran out, which failureCause compares with the truck's first hit
 * to choose the failure line.
 */
#include "scenes/level/HudFeedback.hpp"

#include "core/Controller.hpp"
#include "core/GameGUI.hpp"
#include "core/GamePlayMenuController.hpp"
#include "menus/SceneRefs.hpp"
#include "scenes/level/LevelScenery.hpp"
#include "scenes/level/TruckFeedback.hpp"
#include "platform/Engine.hpp"
#include "platform/PrefStore.hpp"
#include "platform/VehiclePhysics.hpp"

#include <algorithm>
#include <cmath>

namespace game {
using namespace platform;

namespace {
const glm::vec4 alarm{0.86f, 0.16f, 0.12f, 0.92f};

bool levelOver() { return GameGUI::levelCompleted || GameGUI::isCrashed; }

// 0..1 and back, `perSecond` times a second.
float pulse(float t, float perSecond) { return 0.5f - 0.5f * std::cos(t * perSecond * 6.2832f); }
} // namespace

// An empty cause, which failureCause returns when nothing matched, ends at the general last line.
std::string HudFeedback::failureText(const std::string& cause) {
    if (cause == "time") return "Time ran out before the yard.";
    if (cause == "chances") return "All three chances gone: the logs fell off.";
    if (cause == "crashed") return "The truck hit an obstacle.";
    if (cause == "Traffic" || cause == "TrafficCar") return "The truck ran into traffic.";
    return "The load did not make it this time.";
}

// Whichever came first: the clock running out sets the failure at once; the last chance and
// a contact each set it two seconds after they happen.
std::string HudFeedback::failureCause() const {
    const GamePlayMenuController* m = menu.get();
    const GameGUI* g = m ? m->InstanceGameGUI.get() : nullptr;
    // Rounding up means 0.4 s left still counts as running; the clock is out only at zero or
    // below.
    if (g && std::ceil(g->TotalTime) <= 0) return "time";
    const GameObject* player = GameObject::findWithTag("Player");
    const TruckFeedback* truck = player ? player->getComponent<TruckFeedback>() : nullptr;
    const bool hit = truck && !truck->firstHit().empty();
    // A hit at 40 s beats a last chance lost at 41 s, and a tie goes to the hit. A negative
    // chancesGoneAt_ means the chances have not run out.
    if (hit && (chancesGoneAt_ < 0 || truck->firstHitTime() <= chancesGoneAt_)) return truck->firstHit();
    if (chancesGoneAt_ >= 0) return "chances";
    return {};
}

void HudFeedback::update() {
    const float dt = Time::unscaledDeltaTime();
    clock_ += dt;
    watchChances(dt);
    warnTime(clock_);
    showDriving();
    showResult(dt);
}

void HudFeedback::watchChances(float dt) {
    // Only a drop in the count starts the notice. A drop after the level is over is passed over,
    // yet lastChances_ still takes the new value, so it cannot trigger later.
    if (GameGUI::Chances < lastChances_ && !levelOver()) {
        noticeLeft_ = noticeSeconds;
        flashLeft_ = flashSeconds;
        if (GameGUI::Chances <= 0 && chancesGoneAt_ < 0) chancesGoneAt_ = Time::time();
    }
    lastChances_ = GameGUI::Chances;
    noticeLeft_ = std::max(0.0f, noticeLeft_ - dt);
    flashLeft_ = std::max(0.0f, flashLeft_ - dt);
    if (GameObject* n = notice.get()) n->setActive(noticeLeft_ > 0);
    // The phase runs from 0 to flashSeconds at 3 / flashSeconds pulses a second: three whole
    // pulses, starting and ending transparent.
    if (Image* f = chancesFlash.get()) f->color.a = flashLeft_ > 0 ? pulse(flashSeconds - flashLeft_, 3.0f / flashSeconds) : 0.0f;
}

void HudFeedback::warnTime(float elapsed) {
    Image* panel = timePanel.get();
    const GamePlayMenuController* m = menu.get();
    const GameGUI* g = m ? m->InstanceGameGUI.get() : nullptr;
    if (!panel || !g) return;
    // Zero alpha marks the panel's own colour as not yet saved. It has to be saved before the
    // first tint below, or the alarm colour would be taken for the normal one.
    if (timeColour_.a == 0) timeColour_ = panel->color;
    const bool lastSeconds = g->TotalTime < warnBelow && !GameGUI::levelCompleted;
    if (!lastSeconds) panel->color = timeColour_;
    else if (std::ceil(g->TotalTime) <= 0) panel->color = alarm;
    else panel->color = glm::mix(timeColour_, alarm, pulse(elapsed, 2.0f));
}

void HudFeedback::showDriving() {
    const GameObject* player = GameObject::findWithTag("Player");
    if (!player) return;
    if (Text* t = speedText.get())
        if (const auto* v = player->getComponent<VehiclePhysics>()) t->text = std::to_string(int(std::lround(std::fabs(v->speedKmh()))));
    const LevelScenery* level = LevelScenery::active();
    if (!level || !level->road()) return;
    float side = 0;
    // Last frame's position is the hint for this search, and the 60 limit applies only once that
    // position is above zero.
    roadHint_ = level->road()->project(player->transform().position(), side, roadHint_, roadHint_ > 0 ? 60.0f : 0.0f);
    // The floor of 1 avoids dividing by zero if start and finish coincide. With a start at 50 and
    // a finish at 1050, a truck at 300 has done 0.25.
    const float span = std::max(level->finishAlong() - level->startAlong, 1.0f);
    const float done = std::clamp((roadHint_ - level->startAlong) / span, 0.0f, 1.0f);
    if (RectTransform* fill = progressFill.get()) fill->sizeDelta.x = progressWidth * done;
    if (RectTransform* marker = progressMarker.get()) marker->anchoredPosition.x = progressWidth * done;
}

void HudFeedback::showResult(float dt) {
    const GamePlayMenuController* m = menu.get();
    if (!m) return;
    // Latched, so the cause is worked out once, when the dialog is first seen, and later events
    // cannot change the line.
    if (!causeShown_ && isShown(m->FailedDialog)) {
        causeShown_ = true;
        if (Text* line = failureLine.get()) line->text = failureText(failureCause());
    }
    if (!isShown(m->SuccessDialog)) return;
    // The reward is in the store by the time the dialog opens: count up to it.
    counted_ = counted_ < 0 ? 0 : counted_ + dt;
    const int earned = Controller::woodfall, total = PrefStore::readInt("TOTALCOINS");
    const int shown = int(std::lround(float(earned) * std::min(1.0f, counted_ / countSeconds)));
    if (Text* c = coinsText.get()) c->text = "+" + std::to_string(shown) + " coins";
    // The stored total already includes the reward, so it is taken off and counted back in: with
    // 300 earned and 1000 stored, halfway shows +150 and a balance of 850.
    if (Text* b = balanceText.get()) b->text = "Balance: " + std::to_string(total - earned + shown);
}

} // namespace game
