// The engine owns its services: what one engine did to the log, the store, audio, the busy
// indicator, links, the clipboard, Android classes, script commands, random numbers, render
// settings, textures, renderers, cameras, navigation surfaces and physics, the next engine
// never sees.
#include "platform/Audio.hpp"
#include "platform/Install.hpp"
#include "platform/Navigation.hpp"
#include "platform/Physics.hpp"
#include "platform/Random.hpp"
#include "platform/Rendering.hpp"
#include "platform/ScriptHooks.hpp"
#include "platform/Services.hpp"
#include "platform/Textures.hpp"
#include "support/Binary.hpp"
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

namespace {
using namespace platform;
using testing_support::TestWorld;

// Leaves a mark on every service of the current engine.
void useEveryService(TestWorld& w) {
    Debug::log("a line of the first engine");
    PrefStore::writeInt("coins", 7);
    Audio::registerClip(std::make_shared<AudioClip>(AudioClip{"engine", 44100, {}})); // a silent stand-in
    Audio::setListenerPaused(true);
    Audio::setSystemPaused(true);
    BusyIndicator::setStyle(BusyIndicator::Style::Large);
    BusyIndicator::start();
    UrlOpener::setHandler([](const std::string&) { return false; });
    UrlOpener::open("https://example.org");
    Clipboard::setText("copied");
    registerAndroidStandIns();
    ScriptHooks::add(ScriptCommand{"honk", 0, 0, [](const auto&) { return std::string(); }, nullptr});
    Random::range(0, 1000);
    RenderSettings::current().fogEnd = 5;
    Textures::create("spot", 1, 1, {255, 0, 0, 255});
    GameObject* o = w.make("Things");
    o->addComponent<MeshRenderer>();
    o->addComponent<Camera>();
    auto* nav = o->addComponent<NavMeshSurface>();
    nav->vertices = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
    nav->indices = {0, 1, 2, 0, 2, 3};
    nav->build();
    installPhysics(w.engine);
    w.frames(3);
}

TEST(Platform, ANewEngineStartsWithCleanServices) {
    int firstDraw = 0;
    {
        TestWorld first;
        firstDraw = Random::range(0, 1000000);
        useEveryService(first);
        ASSERT_NE(Camera::main(), nullptr);
        ASSERT_NE(NavMeshSurface::active(), nullptr);
        ASSERT_GT(Physics::stepCount(), 0u);
    }
    TestWorld w;
    EXPECT_TRUE(Debug::lines().empty());
    EXPECT_EQ(Debug::nextIndex(), 0u);
    EXPECT_TRUE(PrefStore::values().empty());
    EXPECT_TRUE(PrefStore::path().empty()) << "in memory";
    EXPECT_FALSE(Audio::listenerPaused());
    EXPECT_FALSE(Audio::systemPaused());
    EXPECT_FALSE(Audio::device().real());
    ASSERT_NE(Audio::clip("engine"), nullptr);
    EXPECT_FALSE(Audio::clip("engine")->samples.empty()) << "the synthesized clip, not the stand-in";
    EXPECT_FALSE(BusyIndicator::shown());
    EXPECT_EQ(BusyIndicator::style(), BusyIndicator::Style::Small);
    EXPECT_TRUE(UrlOpener::opened().empty());
    EXPECT_TRUE(UrlOpener::open("https://example.org")) << "no handler left behind";
    EXPECT_EQ(Clipboard::text(), "");
    EXPECT_FALSE(AndroidJavaClass("com.myplugin.test.ShareClass").valid());
    EXPECT_EQ(ScriptHooks::find("honk"), nullptr);
    EXPECT_EQ(Random::range(0, 1000000), firstDraw) << "the same first number as the first engine";
    EXPECT_FLOAT_EQ(RenderSettings::current().fogEnd, RenderSettings{}.fogEnd);
    EXPECT_EQ(Textures::count(), 0u);
    EXPECT_TRUE(MeshRenderer::all().empty());
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(NavMeshSurface::active(), nullptr);
    EXPECT_EQ(Physics::stepCount(), 0u) << "no physics installed";
}

TEST(Platform, FacadesFollowTheCurrentEngine) {
    Engine a;
    PrefStore::writeInt("coins", 1);
    Debug::log("in a");
    Engine b; // a new engine is current from its start
    EXPECT_FALSE(PrefStore::contains("coins"));
    EXPECT_FALSE(Debug::containsSince("in a", 0));
    a.frame(0.02); // and so is an engine while it runs a frame
    EXPECT_EQ(PrefStore::readInt("coins"), 1);
    EXPECT_TRUE(Debug::containsSince("in a", 0));
}

// A texture painted on first use whose pixels are not ready yet (made on a worker) has none
// to draw, and is painted again at the next ask until it has them; then it is not again.
TEST(Platform, ALazyTextureNotReadyIsAskedAgainUntilItHasItsPixels) {
    TestWorld w;
    int asked = 0;
    bool ready = false;
    const TextureId id = Textures::createLazy("later", 1, 1, [&] {
        ++asked;
        return ready ? std::vector<std::uint8_t>{1, 2, 3, 4} : std::vector<std::uint8_t>{};
    });
    EXPECT_TRUE(Textures::get(id)->rgba.empty());
    EXPECT_TRUE(Textures::get(id)->rgba.empty());
    ready = true;
    EXPECT_EQ(Textures::get(id)->rgba, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    Textures::get(id);
    EXPECT_EQ(asked, 3);
}

TEST(Platform, AnEngineSavesItsStoreAsItEnds) {
    testing_support::TempDir dir;
    {
        Engine engine;
        PrefStore::open(dir.path());
        PrefStore::writeInt("coins", 12);
    }
    Engine next;
    PrefStore::open(dir.path());
    EXPECT_EQ(PrefStore::readInt("coins"), 12);
}

TEST(PlatformDeathTest, AServiceUsedWithNoEngineStopsWithAMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Debug::log("nobody hears this"), "no engine is running");
}

} // namespace
