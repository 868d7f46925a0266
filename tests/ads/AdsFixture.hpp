#pragma once
// A headless world with the simulated ad network installed, for the ad components' tests.
#include "ads/AdsManager.hpp"
#include "platform/Install.hpp"
#include "platform/Log.hpp"
#include "platform/ads/SimulatedAdNetwork.hpp"
#include "scenes/Scenes.hpp"
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ads_testing {

// The network the game ships with, answering after half a second.
inline const char* const defaultAds = "fill=1,latency=0.5,fail-open=0,duration=3,autoclose=1";

class AdsWorld : public testing_support::TestWorld {
public:
    explicit AdsWorld(const std::string& settings = defaultAds) {
        engine.screenWidth = 1280;
        engine.screenHeight = 720;
        std::string error;
        EXPECT_TRUE(platform::installAds(engine, settings, true, error)) << error;
    }
    platform::SimulatedAdNetwork& net() { return *engine.system<platform::SimulatedAdNetwork>(); }

    // The splash's manager object, started (one frame).
    game::AdsManager& manager() {
        auto* o = game::createAdsManagerObject(engine);
        frame();
        return *o->getComponent<game::AdsManager>();
    }

    // Exact lines at one level.
    static bool hasLine(platform::LogLevel level, const std::string& text) { return indexOf(level, text) >= 0; }
    static bool info(const std::string& text) { return hasLine(platform::LogLevel::Info, text); }
    static bool error(const std::string& text) { return hasLine(platform::LogLevel::Error, text); }
    // Running number of the first line at that level that starts with the text; -1 when none.
    static long indexOf(platform::LogLevel level, const std::string& prefix, bool exact = true) {
        for (auto& l : platform::Debug::lines())
            if (l.level == level && (exact ? l.text == prefix : l.text.rfind(prefix, 0) == 0)) return long(l.index);
        return -1;
    }
    static bool infoStarting(const std::string& prefix) { return indexOf(platform::LogLevel::Info, prefix, false) >= 0; }
    static bool errorStarting(const std::string& prefix) { return indexOf(platform::LogLevel::Error, prefix, false) >= 0; }
    static std::size_t count(const std::string& text) {
        std::size_t n = 0;
        for (auto& l : platform::Debug::lines()) n += l.text == text;
        return n;
    }
    static std::size_t lineCount() { return platform::Debug::lines().size(); }
};

} // namespace ads_testing
