// Clips found by name: registered whole, or made by their maker on the first lookup and again
// only once no one holds the clip it made.
#include "platform/Audio.hpp"
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

using namespace platform;

namespace {

ClipRef tone(const char* name, std::int16_t level) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(100, level);
    return c;
}

TEST(AudioClips, AMakerRunsOnceWhileItsClipIsHeldAndAWholeClipWinsOverIt) {
    testing_support::TestWorld world;
    int made = 0;
    Audio::registerClipMaker("test-made", [&] {
        ++made;
        return tone("test-made", 100);
    });
    EXPECT_EQ(made, 0) << "nothing is made before it is asked for";
    ClipRef first = Audio::clip("test-made");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Audio::clip("test-made"), first);
    EXPECT_EQ(made, 1);
    first.reset();
    EXPECT_NE(Audio::clip("test-made"), nullptr) << "let go: made again";
    EXPECT_EQ(made, 2);

    const ClipRef whole = tone("test-whole", 200);
    Audio::registerClip(whole);
    Audio::registerClipMaker("test-whole", [&] {
        ++made;
        return tone("test-whole", 300);
    });
    EXPECT_EQ(Audio::clip("test-whole"), whole);
    EXPECT_EQ(made, 2);

    EXPECT_EQ(Audio::clip("test-unknown"), nullptr);
    Audio::registerClipMaker("test-nothing", [] { return ClipRef(); });
    EXPECT_EQ(Audio::clip("test-nothing"), nullptr) << "a maker that makes nothing leaves the name unknown";
}

} // namespace
