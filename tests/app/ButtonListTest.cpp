// --list-buttons: the scene's buttons as the `press` lines that tap them, and the README's
// list of them kept the same as the game's.
#include "app/ButtonList.hpp"
#include "support/Binary.hpp"
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

namespace {
using namespace platform;
using namespace testing_support;

// Compares button listings with exact lines, first from a hand-built scene and then from runs of
// the real program. The first test binds buttons to the methods registered here, renders a frame
// and checks order, duplicates and the not-shown note in one string. The later tests start the
// game with a scene and look for known lines in its output, and the last runs a Python script
// whose exit status is the verdict.
class Handlers : public Component {
public:
    Handlers() {
        registerMethod("Play", [] {});
        registerMethod("Resume", [] {});
        registerMethod("Menu", [] {});
        registerMethod("Goto_Level_X", std::function<void(int)>([](int) {}));
    }
};

TEST(ButtonList, EachHandlerOnceInBuildOrderWithWhatIsNotShown) {
    TestWorld w;
    w.engine.setBuildList({{"MenuTest", [](Engine&) {}}});
    w.engine.loadSceneImmediately(0);
    auto* canvas = w.make("Canvas");
    canvas->addComponent<Canvas>();
    auto* handlers = w.make("Controller")->addComponent<Handlers>();
    auto button = [&](const std::string& name, GameObject* parent, const std::string& handler) {
        auto* o = w.make(name, parent);
        o->addComponent<RectTransform>();
        auto* b = o->addComponent<Button>();
        b->bind(handlers, handler);
        return b;
    };
    auto* dialog = w.make("PauseDialog", canvas);
    button("ResumeButton", dialog, "Resume");
    button("MenuButton", dialog, "Menu");
    // Deactivating the parent is enough to mark both of its buttons as not shown, and they keep
    // their place ahead of PlayButton because they were made first.
    dialog->setActive(false);
    button("PlayButton", canvas, "Play");
    // The helper has already bound the handler without an argument; this second bind replaces
    // that, so the list holds "Goto_Level_X 1" and no bare "Goto_Level_X". Different arguments
    // count as different entries.
    button("Level1", canvas, "Goto_Level_X")->bind(handlers, "Goto_Level_X", 1);
    button("Level2", canvas, "Goto_Level_X")->bind(handlers, "Goto_Level_X", 2);
    // Play is already listed under PlayButton, so this button adds no line.
    button("SecondPlay", canvas, "Play");
    auto* locked = button("Locked", canvas, "Goto_Level_X");
    locked->bind(handlers, "Goto_Level_X", 3);
    // An active button that cannot be pressed gets the same note as a hidden one.
    locked->interactable = false;
    button("ResumeAgain", canvas, "Resume"); // shown: Resume can be pressed after all
    w.frame();
    EXPECT_EQ(app::buttonList(w.engine), "# buttons of MenuTest\n"
                                         "press Resume  # ResumeButton\n"
                                         "press Menu  # MenuButton (not shown now)\n"
                                         "press Play  # PlayButton\n"
                                         "press Goto_Level_X 1  # Level1\n"
                                         "press Goto_Level_X 2  # Level2\n"
                                         "press Goto_Level_X 3  # Locked (not shown now)\n");
}

TEST(ButtonList, ListsTheSceneTheScriptEndsIn) {
    TempDir dir;
    const auto r = runScript(dir, "wait 1\npress Play\nwait 3\nexpect-scene VehicleSelectScene\n", dir.file("data"),
                             {"--start-scene", "MainMenuScene", "--list-buttons"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Searching backwards from position 0 can match only at the start, so the list must be the
    // first thing printed.
    EXPECT_EQ(r.out.rfind("# buttons of VehicleSelectScene\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\npress GoToLevelSelection  # "), std::string::npos) << r.out;
}

TEST(ButtonList, WithoutAScriptOneHeadlessFrameOfTheFirstScene) {
    TempDir dir;
    const auto r = runGame({"--list-buttons", "--start-scene", "LevelSelectScene", "--data-dir", dir.file("data"), "--stats"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("frames: 1\n"), std::string::npos) << r.out;
    // Here --stats prints to the same output, so the heading is looked for anywhere in it.
    EXPECT_NE(r.out.find("# buttons of LevelSelectScene\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\npress Goto_Level_X 8  # Level8\n"), std::string::npos) << r.out;
}

TEST(ButtonList, TheReadmeListsWhatTheGameLists) {
    const auto r = runProgram({"python3", std::string(TH_SOURCE_DIR) + "/scripts/readme-buttons.py", "--check",
                               "--binary", TH_BINARY});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}

} // namespace
