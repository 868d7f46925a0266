#pragma once
// The splash timeline: logo for 4.0 s, then the loading screen with the stored sound setting
// applied and the menu music switched on, the first interstitial at 7.5 s and the
// asynchronous load of the main menu at 8.5 s, all counted from the moment this component
// is enabled (the consent panel enables it).
#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"

#include <memory>
#include <string>

namespace game {

class LoadingSceneManager : public platform::Component {
public:
    platform::Ref<platform::GameObject> LogoAnimation; // shown while the logo runs
    platform::Ref<platform::GameObject> LoadingScreen; // shown from the end of the logo on
    float XScaleValue = 1.0f, YScaleValue = 1.0f, ZScaleValue = 1.0f; // read by nothing
    std::string levelName = "TypeMissionNameHere"; // scene loaded when the splash ends
    platform::Ref<platform::GameObject> BGSound;       // menu music, switched on with the loading screen

    static constexpr float logoSeconds = 4.0f;
    static constexpr float adAfterLogoSeconds = 3.5f;
    static constexpr float loadAfterLogoSeconds = 4.5f;

    LoadingSceneManager();
    void start() override;

    void LogoCompletion();
    void ShowAd();
    void Start_Game();
    void LogoTextAnimation();

    // The load that Start_Game started, or null before it.
    const std::shared_ptr<platform::AsyncOperation>& loadOperation() const { return loading_obj; }

private:
    std::shared_ptr<platform::AsyncOperation> loading_obj;
};

} // namespace game
