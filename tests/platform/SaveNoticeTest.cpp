// A save that fails shows the player a notice on screen until a save succeeds again.
#include "platform/DrawList.hpp"
#include "platform/PrefStore.hpp"
#include "platform/SaveNotice.hpp"
#include "support/Binary.hpp"
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
using namespace platform;

// Gathers the texts that the engine's overlays draw, and uses them to follow one notice through a
// failing save and then a successful one. No frame is run in between: the result of flush() alone
// decides what the next collection holds.
std::vector<std::string> overlayTexts(const Engine& engine) {
    DrawList list;
    engine.collectOverlays(list);
    std::vector<std::string> texts;
    for (auto& c : list.cmds)
        if (!c.text.empty()) texts.push_back(c.text);
    return texts;
}

TEST(SaveNotice, ShownWhileTheLatestSaveFailedAndOnScreen) {
    testing_support::TestWorld w;
    testing_support::TempDir dir;
    w.engine.addSystem(std::make_unique<SaveNotice>(w.engine));
    const std::string data = dir.file("data");
    PrefStore::open(data); // not there yet: saves fail
    EXPECT_TRUE(overlayTexts(w.engine).empty());
    PrefStore::writeInt("TOTALCOINS", 10);
    EXPECT_FALSE(PrefStore::flush());
    EXPECT_EQ(overlayTexts(w.engine), std::vector<std::string>{SaveNotice::text});

    DrawList list;
    w.engine.collectOverlays(list);
    for (auto& c : list.cmds) {
        EXPECT_GE(c.min().x, 0.0f);
        EXPECT_GE(c.min().y, 0.0f);
        EXPECT_LE(c.max().x, float(w.engine.screenWidth));
        EXPECT_LE(c.max().y, float(w.engine.screenHeight));
    }

    // No new write is needed, because the value from the failed save is still waiting.
    std::filesystem::create_directory(data);
    EXPECT_TRUE(PrefStore::flush());
    EXPECT_TRUE(overlayTexts(w.engine).empty()) << "gone once a save succeeds";
    // The directory is declared after the world and is removed first, so the store must leave it
    // before the engine ends.
    PrefStore::open("");
}

} // namespace
