#pragma once
// A headless gameplay set-up with just what the level's referee talks to: the HUD canvas
// with its dialogs component and panels, the click and music sources, and a truck tagged
// "Player" with a rigid body and GameGUI.
#include "core/Controller.hpp"
#include "core/GameGUI.hpp"
#include "core/GamePlayMenuController.hpp"
#include "platform/Audio.hpp"
#include "platform/Physics.hpp"
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

namespace testing_support {

struct LevelRig {
    TestWorld w;
    game::GamePlayMenuController* menu = nullptr;
    game::GameGUI* gui = nullptr;
    platform::GameObject* truck = nullptr;
    platform::GameObject *paused = nullptr, *success = nullptr, *failed = nullptr, *busy = nullptr;
    platform::Text *timeText = nullptr, *chancesText = nullptr;
    platform::AudioSource *click = nullptr, *music = nullptr;
    std::string trafficTag = "Traffic";

    // withScenes: a build list of five empty scenes with scene 4 loaded (for leaving tests).
    explicit LevelRig(int level, int sound = 1, bool withScenes = false) {
        using namespace platform;
        if (withScenes) {
            std::vector<SceneInfo> list;
            for (int i = 0; i < 5; ++i)
                list.push_back({"scene" + std::to_string(i), [](Engine& e) { e.createObject("x"); }});
            w.engine.setBuildList(list);
            w.engine.loadSceneImmediately(4);
        }
        PrefStore::writeInt("level", level);
        PrefStore::writeInt("sound", sound);
        auto* hud = w.make("HudCanvas");
        hud->addComponent<Canvas>();
        menu = hud->addComponent<game::GamePlayMenuController>();
        paused = w.make("PausedDialog", hud);
        success = w.make("SuccessDialog", hud);
        failed = w.make("FailedDialog", hud);
        busy = w.make("LoadingDialog", hud);
        timeText = w.make("TimeBarTxt", hud)->addComponent<Text>();
        chancesText = w.make("ChancesBarTxt", hud)->addComponent<Text>();
        menu->PausedDialog = paused;
        menu->SuccessDialog = success;
        menu->FailedDialog = failed;
        menu->LoadingDialog = busy;
        menu->TimeBarTxt = timeText;
        menu->ChancesBarTxt = chancesText;
        click = w.make("Click")->addComponent<AudioSource>();
        music = w.make("BGSound")->addComponent<AudioSource>();
        truck = w.make("Truck1");
        truck->tag = "Player";
        truck->addComponent<RigidBody>();
        gui = truck->addComponent<game::GameGUI>();
    }
    platform::Collision touch(const std::string& tag) {
        trafficTag = tag;
        return platform::Collision{nullptr, &trafficTag};
    }
    bool on(platform::GameObject* o) const { return o->activeSelf(); }
};

} // namespace testing_support
