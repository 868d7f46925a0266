// The frame loop under the game: lifecycle order, deferred calls, destroy, scene loads,
// look-ups, fixed steps and handles.
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
using namespace platform;
using testing_support::TestWorld;

// One log shared by all recorders. It lies outside them so that lines such as "B:onDestroy" can
// still be read once the component is gone. SetUp empties it, and tests clear it again to look at
// a later stretch alone.
std::vector<std::string> events;

// Writes every hook it hears as "name:hook".
class Recorder : public Component {
public:
    // An empty id means the owner's name is used in the log. Registering "Tick" here is what lets
    // invoke() find it; a name that was not registered aborts the program.
    explicit Recorder(std::string id = {}) : id_(std::move(id)) {
        registerMethod("Tick", [this] { note("Tick"); });
    }
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void onDisable() override { note("onDisable"); }
    void start() override { note("start"); }
    // The line is written before the callback runs, so it precedes whatever the callback sets off.
    void update() override {
        note("update");
        if (onUpdate) onUpdate(*this);
    }
    void onDestroy() override {
        note("onDestroy");
        if (onDestroyed) onDestroyed(*this);
    }
    // Let a test act from inside the update pass or the destruction of a component, where timing
    // matters. They stay empty unless a test sets them.
    std::function<void(Recorder&)> onUpdate, onDestroyed;

private:
    void note(const char* hook) { events.push_back((id_.empty() ? name() : id_) + ":" + hook); }
    std::string id_;
};

class FixedCounter : public Component {
public:
    // deltaTime() is read during the step because it gives the fixed step only there; outside it
    // gives the frame's time.
    void fixedUpdate() override {
        ++steps;
        lastDelta = Engine::current().deltaTime();
    }
    int steps = 0;
    float lastDelta = 0;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { events.clear(); }
    // Lines of events that contain the text, in order.
    std::vector<std::string> only(const std::string& hook) const {
        // A plain substring search: "B" also picks up the lines of "BChild", which the destroy
        // test relies on, and "start" picks up that hook for all objects.
        std::vector<std::string> out;
        for (auto& e : events)
            if (e.find(hook) != std::string::npos) out.push_back(e);
        return out;
    }
    // A missing entry counts as lying after the last one, so an order check fails if the entry
    // expected first was never written.
    std::size_t indexOf(const std::string& e) const {
        for (std::size_t i = 0; i < events.size(); ++i)
            if (events[i] == e) return i;
        return events.size();
    }
    TestWorld w;
};

TEST_F(EngineTest, SceneAwakeAndEnableOfEveryObjectRunBeforeAnyStart) {
    w.engine.setBuildList({{"one", [](Engine& e) {
                               for (const char* n : {"A", "B", "C"}) e.createObject(n)->addComponent<Recorder>();
                               auto* hidden = e.createObject("Hidden");
                               hidden->addComponent<Recorder>();
                               // Hidden is switched off after it got its component and still hears
                               // no awake, so awake calls wait until the scene's build function is
                               // done.
                               hidden->setActive(false);
                           }}});
    w.engine.loadSceneImmediately(0);
    EXPECT_EQ(events, (std::vector<std::string>{"A:awake", "A:onEnable", "B:awake", "B:onEnable", "C:awake",
                                                "C:onEnable"}));
    w.frame();
    EXPECT_EQ(only("start"), (std::vector<std::string>{"A:start", "B:start", "C:start"}));
    // The last start comes before the first update, so an update can count on every object of the
    // scene having started.
    EXPECT_LT(indexOf("C:start"), indexOf("A:update"));

    // The inactive object's awake waits for its activation; its start comes the frame after.
    events.clear();
    // findAny is needed because find skips inactive objects. Awake and onEnable run inside
    // setActive itself, before any frame.
    w.engine.findAny("Hidden")->setActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"Hidden:awake", "Hidden:onEnable"}));
    w.frame();
    EXPECT_EQ(only("Hidden"), (std::vector<std::string>{"Hidden:awake", "Hidden:onEnable", "Hidden:start",
                                                        "Hidden:update"}));
}

TEST_F(EngineTest, ComponentEnabledLaterStartsOnItsFirstEnabledFrame) {
    auto* late = w.make("Late")->addComponent<Recorder>();
    // Made outside a scene load, the component wakes and is enabled at once. Switching it off
    // before the first frame leaves only its start outstanding.
    late->setEnabled(false);
    w.frames(3);
    EXPECT_EQ(only("Late"), (std::vector<std::string>{"Late:awake", "Late:onEnable", "Late:onDisable"}));

    // Enabled from another component's update: it missed this frame's starts, so it starts
    // (and first updates) on the next one.
    events.clear();
    auto* driver = w.make("Driver")->addComponent<Recorder>();
    w.frame();
    driver->onUpdate = [&](Recorder&) { late->setEnabled(true); };
    w.frame();
    EXPECT_EQ(only("Late"), (std::vector<std::string>{"Late:onEnable"}));
    driver->onUpdate = nullptr;
    w.frame();
    EXPECT_EQ(only("Late"), (std::vector<std::string>{"Late:onEnable", "Late:start", "Late:update"}));

    // Disabled and enabled again: no second start.
    late->setEnabled(false);
    late->setEnabled(true);
    w.frame();
    EXPECT_EQ(only("Late:start").size(), 1u);
}

TEST_F(EngineTest, DisabledComponentOnDeactivatedParentNeitherUpdatesNorStarts) {
    auto* parent = w.make("Parent");
    auto* child = w.make("Child", parent);
    child->addComponent<Recorder>();
    // The child's own flag stays on and its component is still enabled, but it hears onDisable
    // because of its parent. It has not started yet, so the start stays due until the parent is
    // back.
    parent->setActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    w.frames(2);
    EXPECT_TRUE(only("Child:start").empty());
    EXPECT_EQ(only("Child:onDisable").size(), 1u);
    parent->setActive(true);
    w.frame();
    EXPECT_EQ(only("Child:start").size(), 1u);
}

TEST_F(EngineTest, DeferredCallsFollowScaledTimeAndRunOncePerScheduling) {
    auto* r = w.make("R")->addComponent<Recorder>();
    w.frame(0.1);
    events.clear();
    r->invoke("Tick", 0.5f);
    r->invoke("Tick", 0.5f); // scheduled twice: runs twice
    w.engine.timeScale = 0.0f;
    // 100 frames of 0.1 s are 10 s of real time, far beyond the 0.5 s delay, yet nothing falls
    // due.
    w.frames(100, 0.1);
    EXPECT_TRUE(only("Tick").empty()) << "game time stands still at time scale 0";
    EXPECT_FLOAT_EQ(w.engine.deltaTime(), 0.0f);

    w.engine.timeScale = 1.0f;
    // Four frames bring 0.4 s of game time, just short of the delay. The fifth reaches 0.5 s and
    // runs both calls.
    w.frames(4, 0.1);
    EXPECT_TRUE(only("Tick").empty());
    w.frame(0.1);
    EXPECT_EQ(only("Tick").size(), 2u);
    // Deferred calls come after the frame's updates.
    EXPECT_LT(indexOf("R:update"), indexOf("R:Tick"));
    w.frames(10, 0.1);
    EXPECT_EQ(only("Tick").size(), 2u);
    EXPECT_EQ(w.engine.pendingDeferredCalls(), 0u);
}

TEST_F(EngineTest, DeferredCallsOfDestroyedComponentAreDropped) {
    auto* o = w.make("Gone");
    auto* r = o->addComponent<Recorder>();
    w.frame();
    r->invoke("Tick", 0.1f);
    // Its time never comes in this test, so a count of zero after one frame shows that the calls
    // go with their component and not when they fall due.
    r->invoke("Tick", 100.0f);
    w.engine.destroy(o);
    w.frame();
    EXPECT_EQ(w.engine.pendingDeferredCalls(), 0u);
    w.frames(20);
    EXPECT_TRUE(only("Tick").empty());
}

TEST_F(EngineTest, DestroyDuringUpdateTakesEffectAtTheEndOfTheFrame) {
    auto* a = w.make("A")->addComponent<Recorder>();
    auto* bObj = w.make("B");
    bObj->addComponent<Recorder>();
    auto* child = w.make("BChild", bObj);
    child->addComponent<Recorder>();
    // Taken while the objects live, because the raw pointers must not be used once the frame has
    // swept them.
    Ref<GameObject> bRef(bObj), childRef(child);
    w.frame();
    events.clear();
    // A was made before B and updates first, so the request comes before B's turn in the same
    // pass.
    a->onUpdate = [&](Recorder&) { w.engine.destroy(bObj); };
    w.frame();
    // B was destroyed before its update in this pass: it does not run again, and it and its
    // child hear onDisable then onDestroy at the end of the frame.
    EXPECT_EQ(only("B"), (std::vector<std::string>{"B:onDisable", "B:onDestroy", "BChild:onDisable",
                                                   "BChild:onDestroy"}));
    EXPECT_FALSE(bRef.valid());
    EXPECT_FALSE(childRef.valid());
    EXPECT_EQ(childRef.get(), nullptr);
    EXPECT_EQ(w.engine.findAny("BChild"), nullptr);
    // Only A is left: destroying B took its child along without a separate call.
    EXPECT_EQ(w.engine.objects().size(), 1u);
}

TEST_F(EngineTest, RefStaysValidUntilTheSweepAndObjectsDestroyedInOnDestroyGoToo) {
    auto* first = w.make("First");
    auto* rec = first->addComponent<Recorder>();
    auto* second = w.make("Second");
    second->addComponent<Recorder>();
    Ref<Recorder> recRef(rec);
    Ref<GameObject> secondRef(second);
    // This request comes in the middle of the sweep at the frame's end. One frame is enough for
    // both objects to go, so the sweep also takes in what is added while it runs.
    rec->onDestroyed = [&](Recorder&) { w.engine.destroy(second); };
    w.frame();
    w.engine.destroy(first);
    EXPECT_TRUE(recRef.valid()) << "a destroyed object lives until the end of the frame";
    EXPECT_EQ(w.engine.find("First"), nullptr) << "but look-ups no longer see it";
    w.frame();
    EXPECT_FALSE(recRef.valid());
    EXPECT_FALSE(secondRef.valid());
    EXPECT_EQ(only("Second:onDestroy").size(), 1u);
}

TEST_F(EngineTest, ComponentsAndChildrenAddedToADestroyedObjectGoWithIt) {
    auto* o = w.make("Doomed");
    w.engine.destroy(o);
    // The object is already marked but not yet freed, so adding to it still returns a usable
    // component, which wakes no more.
    auto* late = o->addComponent<Recorder>();
    Ref<Recorder> lateRef(late);
    Ref<GameObject> kid(w.make("Kid", o));
    w.frames(2);
    EXPECT_FALSE(lateRef.valid());
    EXPECT_FALSE(kid.valid());
    EXPECT_TRUE(only("Doomed").empty()) << "never woke, so hears nothing";
}

TEST_F(EngineTest, FindSeesActiveObjectsOnly) {
    auto* a = w.make("Truck");
    a->tag = "Player";
    auto* b = w.make("Truck2");
    b->tag = "Player";
    auto* parent = w.make("Hidden parent");
    auto* c = w.make("Truck3", parent);
    c->tag = "Player";
    // Turns off Truck3 through its parent, while Truck2 below is turned off by its own flag, so
    // both ways of being inactive are covered.
    parent->setActive(false);
    b->setActive(false);

    EXPECT_EQ(GameObject::find("Truck"), a);
    EXPECT_EQ(GameObject::find("Truck2"), nullptr);
    EXPECT_EQ(GameObject::find("Truck3"), nullptr) << "active itself, but under an inactive parent";
    EXPECT_EQ(GameObject::findAllWithTag("Player"), (std::vector<GameObject*>{a}));
    a->setActive(false);
    EXPECT_EQ(GameObject::findWithTag("Player"), nullptr);
    EXPECT_EQ(w.engine.findAny("Truck3"), c);
    parent->setActive(true);
    // The other two tagged objects are inactive by now, so Truck3 is the one possible answer.
    EXPECT_EQ(GameObject::findWithTag("Player"), c);
}

// Starts each test in scene "first" with one frame already run, so FirstThing has started and a
// callback set on it fires in the test's next frame.
class SceneFlowTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        w.engine.setBuildList({
            {"first", [](Engine& e) { e.createObject("FirstThing")->addComponent<Recorder>(); }},
            {"second", [](Engine& e) { e.createObject("SecondThing")->addComponent<Recorder>(); }},
        });
        w.engine.loadSceneImmediately(0);
        w.frame();
    }
};

TEST_F(SceneFlowTest, PlainLoadSwitchesAtTheEndOfTheSameFrame) {
    auto* r = GameObject::find("FirstThing")->getComponent<Recorder>();
    bool sawOldScene = false;
    r->onUpdate = [&](Recorder&) {
        // The request only notes the load: the old scene is still the active one on the next line,
        // and the updating object stays alive until the frame ends.
        SceneManager::loadScene("second");
        sawOldScene = SceneManager::activeSceneName() == "first";
    };
    w.frame();
    EXPECT_TRUE(sawOldScene);
    EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
    EXPECT_NE(GameObject::find("SecondThing"), nullptr);
    // findAny also sees inactive objects, so null means the object is gone and not merely hidden.
    EXPECT_EQ(w.engine.findAny("FirstThing"), nullptr);
}

TEST_F(SceneFlowTest, AsyncLoadCompletesAtLeastOneFrameLater) {
    // Asked between frames. The end of the first frame does not switch yet; the second one does.
    auto op = SceneManager::loadSceneAsync(1);
    w.frame();
    EXPECT_EQ(SceneManager::activeSceneName(), "first");
    EXPECT_FALSE(op->isDone);
    w.frame();
    EXPECT_EQ(SceneManager::activeSceneName(), "second");
    EXPECT_TRUE(op->isDone);
}

TEST_F(SceneFlowTest, AsyncLoadAskedDuringAFrameSkipsThatFrameEnd) {
    auto* r = GameObject::find("FirstThing")->getComponent<Recorder>();
    std::shared_ptr<AsyncOperation> op;
    r->onUpdate = [&](Recorder&) {
        // The update runs again in the second frame. Without the test for an empty op it would ask
        // for another load and replace the operation being checked.
        if (!op) op = SceneManager::loadSceneAsync("second");
    };
    w.frame();
    EXPECT_EQ(SceneManager::activeSceneName(), "first");
    w.frame();
    EXPECT_EQ(SceneManager::activeSceneName(), "second");
    EXPECT_TRUE(op->isDone);
}

TEST_F(SceneFlowTest, AsyncLoadWaitsWhileActivationIsHeld) {
    auto op = SceneManager::loadSceneAsync("second");
    // Setting this after the request is early enough, since the load cannot complete before a
    // frame has run.
    op->allowSceneActivation = false;
    w.frames(5);
    EXPECT_EQ(SceneManager::activeSceneName(), "first");
    EXPECT_FALSE(op->isDone);
    op->allowSceneActivation = true;
    w.frame();
    EXPECT_TRUE(op->isDone);
}

TEST_F(SceneFlowTest, KeptObjectsSurviveLoadsWithTheirChildrenAndStartOnce) {
    auto* keeper = w.make("Keeper");
    keeper->addComponent<Recorder>();
    auto* kid = w.make("KeeperChild", keeper);
    dontDestroyOnLoad(kid); // marks the whole tree from its root
    // The handle tells the original object from the one of the same name that loading scene 0
    // again creates, which a look-up by name could not.
    Ref<GameObject> firstThing(GameObject::find("FirstThing"));
    // Lets Keeper start before the loads, so a repeated start after them would show as a second
    // line.
    w.frame();
    SceneManager::loadScene(1);
    w.frame();
    SceneManager::loadScene(0);
    w.frame();
    EXPECT_FALSE(firstThing.valid()) << "objects of the old scene are gone";
    EXPECT_EQ(GameObject::find("Keeper"), keeper);
    EXPECT_EQ(GameObject::find("KeeperChild"), kid);
    EXPECT_EQ(only("Keeper:awake").size(), 1u);
    EXPECT_EQ(only("Keeper:start").size(), 1u);
    EXPECT_TRUE(only("Keeper:onDestroy").empty());
}

TEST_F(SceneFlowTest, UnknownSceneIsAnErrorLineAndNoLoad) {
    SceneManager::loadScene("nowhere");
    SceneManager::loadScene(7);
    w.frame();
    EXPECT_EQ(SceneManager::activeSceneIndex(), 0);
    EXPECT_TRUE(w.logged("Scene 'nowhere' couldn't be loaded"));
    EXPECT_TRUE(w.logged("build index 7"));
}

TEST(EngineTime, FixedStepsFollowScaledTime) {
    struct Case {
        float scale;
        double frameSeconds;
        int frames;
        int steps;
    };
    // Steps are scaled time divided by 0.02 s, rounded down: 0.1 s gives 5, 0.019 s none, 4 * 0.01
    // s gives 2, and 0.08 s at half speed gives 2. A 1 s frame is cut to 0.333 s, which gives 16.
    for (const Case& c : {Case{1.0f, 0.1, 1, 5}, Case{1.0f, 0.019, 1, 0}, Case{1.0f, 0.01, 4, 2},
                          Case{0.0f, 0.2, 10, 0}, Case{0.5f, 0.08, 1, 2},
                          Case{1.0f, 1.0, 1, 16} /* the frame counts 1/3 s at most */}) {
        // A new world for each case, so time left over from one, such as the 0.019 s, cannot add a
        // step to the next.
        TestWorld w;
        auto* body = w.make("Body")->addComponent<FixedCounter>();
        // A frame of no length lets the component start without adding any time towards a fixed
        // step.
        w.frame(0.0); // start
        w.engine.timeScale = c.scale;
        w.frames(c.frames, c.frameSeconds);
        EXPECT_EQ(body->steps, c.steps) << "scale " << c.scale << ", " << c.frames << " x " << c.frameSeconds << " s";
        if (c.steps > 0) {
            EXPECT_FLOAT_EQ(body->lastDelta, 0.02f) << "deltaTime inside fixedUpdate is the fixed step";
        }
    }
    TestWorld w;
    w.frame(1.0);
    EXPECT_NEAR(w.engine.deltaTime(), 1.0f / 3.0f, 1e-6);
    // Only the game's delta is capped at 1/3 s; the unscaled one reports the full second.
    EXPECT_NEAR(w.engine.unscaledDeltaTime(), 1.0f, 1e-6);
    w.engine.timeScale = 2.0f;
    w.frame(0.1);
    EXPECT_NEAR(w.engine.deltaTime(), 0.2f, 1e-6);
}

TEST_F(EngineTest, HugeTimeScaleDoesNotPileUpSteps) {
    auto* f = w.make("Body")->addComponent<FixedCounter>();
    w.frame(0.0);
    w.engine.timeScale = 100.0f;
    // Each frame asks for 33.3 s of game time, about 1,667 steps, which would pile up if the
    // remainder were carried over.
    w.frames(10, 1.0 / 3.0);
    w.engine.timeScale = 1.0f;
    f->steps = 0;
    w.frame(0.02);
    // A frame of 0.02 s owes one step. The second is allowed for a fraction of a step that may
    // remain.
    EXPECT_LE(f->steps, 2) << "the backlog of a frame that could not keep up is dropped";
}

// Programmer errors are failed checks in every build, this one (NDEBUG) included: the
// program stops with the place and a message that says what to do, never runs on with a
// freed pointer or a broken tree.
class EngineDeathTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // In this style the child process runs the test again from its start up to the death
        // statement, so everything before that statement must be repeatable.
        GTEST_FLAG_SET(death_test_style, "threadsafe"); // the engine may have started threads
    }
};

TEST_F(EngineDeathTest, RefToADestroyedObjectAbortsWithAMessage) {
    auto* o = w.make("Gone");
    Ref<GameObject> object(o);
    Ref<Recorder> component(o->addComponent<Recorder>());
    w.engine.destroy(o);
    w.frame();
    // Must hold before the death checks: with a living target the uses below would not abort. The
    // raw pointer o is stale from here on.
    ASSERT_FALSE(object.valid());
    // The statement runs in a child process, so the abort leaves this one running, and the pattern
    // is matched against what the child wrote to standard error.
    EXPECT_DEATH(object->setActive(false),
                 R"re(Object\.hpp:[0-9]+: check failed: .*Ref used after its target was destroyed; test valid\(\))re");
    EXPECT_DEATH((*component).call("Tick"), "Ref used after its target was destroyed");
    // A handle that never had a target fails with a message of its own, different from that of a
    // destroyed target.
    EXPECT_DEATH(Ref<GameObject>()->setActive(false), "Ref used while empty");
}

TEST_F(EngineDeathTest, ParentCycleAbortsNamingTheObject) {
    auto* root = w.make("Root");
    auto* mid = w.make("Mid", root);
    auto* leaf = w.make("Leaf", mid);
    // Leaf lies under Mid and Mid under Root, so hanging Root below Leaf would close a ring.
    // Making an object its own parent is the shortest such ring.
    EXPECT_DEATH(root->setParent(leaf), R"re(setParent would make 'Root' its own ancestor \(parent 'Leaf'\))re");
    EXPECT_DEATH(mid->setParent(mid), "'Mid' its own ancestor");
    leaf->setParent(root); // moving up the same tree is no cycle
    EXPECT_EQ(leaf->parent(), root);
}

TEST_F(EngineDeathTest, InvokeOfAnUnregisteredMethodAbortsNamingItAndTheFix) {
    auto* r = w.make("Caller")->addComponent<Recorder>();
    EXPECT_DEATH(r->invoke("Tock", 1.0f),
                 R"re(invoke\("Tock"\) on 'Caller'.*registerMethod\("Tock", \.\.\.\) it in the component's constructor)re");
    r->invoke("Tick", 0.0f);
    // The failed invoke happened in the child process, so this one's queue holds just the valid
    // call.
    EXPECT_EQ(w.engine.pendingDeferredCalls(), 1u);
}

} // namespace
