#include "scenes/level/AutoDriver.hpp"

#include "core/GameGUI.hpp"
#include "scenes/Trucks.hpp"
#include "scenes/level/LevelScenery.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/ScriptHooks.hpp"
#include "platform/VehiclePhysics.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game {
using namespace platform;

bool AutoDriver::requested = false;

void AutoDriver::resetStatics() { requested = false; }

void AutoDriver::registerScriptCommand() {
    ScriptHooks::add(ScriptCommand{
        "drive", 1, 1,
        [](const std::vector<std::string>& args) {
            AutoDriver::requested = args[0] == "on";
            Debug::log(std::string("Built-in driver ") + (AutoDriver::requested ? "on" : "off"));
            return std::string();
        },
        [](const std::vector<std::string>& args) {
            return args[0] == "on" || args[0] == "off" ? std::string() : std::string("drive takes on or off");
        }});
}

namespace {

constexpr float kmh = 3.6f;
constexpr float bendStep = 0.5f;   // m between samples of the bend table
constexpr float bendBehind = 6;    // m: a bend is judged from a little before it...
constexpr float bendSpan = 14;     // m: ...over this stretch

} // namespace

void AutoDriver::learnRoad(const LevelScenery& level) {
    if (road_ == level.road()) return;
    road_ = level.road();
    bends_.clear();
    crossingMarks_.clear();
    if (!road_) return;
    // Past the end the road runs straight on.
    for (float s = 0; s <= road_->length() + bendBehind + bendStep; s += bendStep)
        bends_.push_back(std::abs(road_->curvatureAhead(s - bendBehind, bendSpan)));
    crossingMarks_.clear();
    for (const auto& ref : level.crossings())
        crossingMarks_.push_back(road_->landmark(ref.get() ? ref.get()->center : glm::vec3(0.0f)));
}

float AutoDriver::bendAt(float along) const {
    if (bends_.size() < 2) return bends_.empty() ? 0.0f : bends_[0];
    const float x = along > 0 ? std::min(along / bendStep, float(bends_.size() - 1)) : 0.0f;
    const std::size_t i = std::min(std::size_t(x), bends_.size() - 2);
    return glm::mix(bends_[i], bends_[i + 1], x - float(i));
}

float AutoDriver::targetSpeed(const LevelScenery& level, float speed) const {
    const RoadPath& road = *level.road();
    float target = cruiseKmh / kmh;
    // Bends ahead: the speed that keeps sideways pull under the limit, and room to slow to it.
    const float reach = speed * speed / (2 * comfortDecel) + 30;
    for (float d = 0; d <= reach; d += 4) {
        const float k = bendAt(along_ + d);
        const float bend = k > 1e-4f ? std::sqrt(lateralLimit / k) : 1e9f;
        target = std::min(target, std::sqrt(bend * bend + 2 * comfortDecel * d));
    }
    // A car ahead in the truck's lane.
    for (const auto& ref : level.traffic()) {
        const TrafficMover* car = ref.get();
        if (!car || car->lane < 0 || car->finished() || !car->gameObject().activeInHierarchy()) continue;
        const float gap = car->along - along_ - 7;
        if (gap < -3 || gap > 120) continue;
        const float room = std::max(0.0f, gap - followGap);
        target = std::min(target, car->speed + std::sqrt(2 * comfortDecel * room) * (gap > followGap ? 1.0f : 0.0f) -
                                      (gap < followGap ? (followGap - gap) * 0.3f : 0.0f));
    }
    // Farm crossings: come up to them slowly, as the warning signs ask, and wait at the line
    // while the cross traffic will be on the road.
    const float halfSpan = road.width() * 0.5f + 4.5f;
    for (std::size_t i = 0; i < level.crossings().size() && i < crossingMarks_.size(); ++i) {
        const CrossTraffic* x = level.crossings()[i].get();
        if (!x) continue;
        const float at = road.project(crossingMarks_[i], along_, 200);
        const float toLine = at - stopLine - along_;
        if (toLine < -stopLine - 12 || toLine > 160) continue; // passed, or far
        target = std::min(target, std::sqrt(crossingSpeed * crossingSpeed + 2 * comfortDecel * std::max(0.0f, toLine)));
        if (toLine < -7.0f) continue; // the cab is on the track: carry on across
        // The truck is on the track from when its cab reaches it until its tail has left:
        // the earliest at today's speed, the latest at the slow crossing pace (or pulling
        // away from the line when standing).
        const float through = toLine + stopLine + 16;
        const float tEnter = std::max(0.0f, toLine) / std::max(speed, crossingSpeed);
        const float tClear = speed < 3 ? std::sqrt(2 * through / 0.7f) + 2.0f : through / (crossingSpeed * 0.8f) + 2.0f;
        if (x->occupiedBetween(std::max(0.0f, tEnter - 4.0f), tClear + 4.0f, halfSpan))
            target = std::min(target, std::sqrt(2 * crossingBrake * std::max(0.0f, toLine - 0.5f)));
    }
    return std::max(target, 0.0f);
}

float AutoDriver::steering(const LevelScenery& level, VehiclePhysics& v) const {
    const RoadPath& road = *level.road();
    const float speed = std::abs(v.speedKmh()) / kmh;
    const float look = std::clamp(7.0f + speed * 0.9f, 9.0f, 26.0f);
    const glm::vec3 aim = road.beside(along_ + look, road.laneOffset());
    const glm::vec3 local = glm::inverse(v.transform().rotation()) * (aim - v.transform().position());
    const float alpha = std::atan2(local.x, std::max(local.z, 0.5f));
    const float wheelbase = 4.5f;
    const float delta = std::atan(2 * wheelbase * std::sin(alpha) / look);
    const float fade = std::clamp(std::abs(v.speedKmh()) / v.steerFadeSpeed, 0.0f, 1.0f);
    const float maxSteer = glm::radians(glm::mix(v.maxSteerAngle, v.minSteerAngle, fade));
    return std::clamp(delta / maxSteer, -1.0f, 1.0f);
}

void AutoDriver::report(const LevelScenery& level, const GameObject& truck) {
    if (reported_) return;
    reported_ = true;
    const auto* gui = truck.getComponent<GameGUI>();
    char line[200];
    std::snprintf(line, sizeof line, "Built-in driver: level %d %s with %.1f s left, %d of %d logs lost",
                  level.number, GameGUI::levelCompleted ? "completed" : "failed", gui ? gui->TotalTime : 0.0f,
                  logCount(&truck) - logsOnBed(&truck), logCount(&truck));
    Debug::log(line);
}

void AutoDriver::update() {
    // The level's end freezes time, so fixed steps stop: the summary is written from here.
    if (!requested || reported_ || !(GameGUI::levelCompleted || GameGUI::isCrashed)) return;
    const LevelScenery* level = LevelScenery::active();
    if (VehiclePhysics* v = vehicle_.get(); v && level) report(*level, v->gameObject());
}

void AutoDriver::fixedUpdate() {
    VehiclePhysics* v = vehicle_.get();
    if (!v || !v->gameObject().activeInHierarchy()) {
        GameObject* player = GameObject::findWithTag("Player");
        vehicle_ = player ? player->getComponent<VehiclePhysics>() : nullptr;
        v = vehicle_.get();
        applied_ = false;
        if (!v) return;
    }
    if (!requested) {
        if (applied_) v->setAutopilot(false);
        applied_ = false;
        return;
    }
    const LevelScenery* level = LevelScenery::active();
    if (!level || !level->road()) return;
    if (GameGUI::levelCompleted || GameGUI::isCrashed) return;
    if (!applied_) {
        v->setAutopilot(true);
        applied_ = true;
        float side = 0;
        along_ = level->road()->project(v->transform().position(), side);
    }
    learnRoad(*level);
    float side = 0;
    along_ = level->road()->project(v->transform().position(), side, along_, 40);
    const float speed = v->speedKmh() / kmh;
    float target = targetSpeed(*level, std::max(speed, 0.0f));
    if (along_ > level->finishAlong() + 4) target = 0; // through the finish: stop there
    targetKmh_ = target * kmh;
    v->autopilotSteer = steering(*level, *v);
    const float err = target - speed;
    if (target < 0.3f && speed < 0.05f) {
        v->autopilotThrottle = 0; // standing: the hold brake keeps it there (brake would reverse)
        v->autopilotBrake = 0;
    } else if (target < 0.3f) {
        v->autopilotThrottle = 0; // rolling to a stop: brake until it stands, or it creeps on
        v->autopilotBrake = std::clamp(0.25f + speed * 0.3f, 0.0f, 0.8f);
    } else if (err >= -0.3f) {
        v->autopilotThrottle = std::clamp(0.25f + err * 0.35f, 0.0f, 1.0f);
        v->autopilotBrake = 0;
    } else {
        v->autopilotThrottle = 0;
        v->autopilotBrake = std::clamp(-err * 0.4f, 0.0f, speed > 2 ? 0.8f : 0.3f);
    }
}

} // namespace game
