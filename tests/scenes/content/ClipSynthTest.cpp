// The synthesized clips: there under their names in every mode, of plausible length, audible,
// never clipped, and the loops seamless.
#include "platform/Audio.hpp"
#include "scenes/content/ClipSynth.hpp"
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace platform;

namespace {

struct ClipCase {
    const char* name;
    float minSeconds, maxSeconds;
    bool loops;
    float minRms; // of the whole clip, full scale 1
    bool steady = false; // a loop without a beat: its level at the seam is its level anywhere
};

const ClipCase clipCases[] = {
    {"engine", 0.5f, 2.0f, true, 0.1f, true},      {"horn", 0.6f, 1.0f, false, 0.1f},
    {"click", 0.01f, 0.1f, false, 0.02f},    {"log_thud", 0.2f, 1.2f, false, 0.03f},
    {"crash", 0.5f, 1.5f, false, 0.05f},     {"success", 0.5f, 2.5f, false, 0.05f},
    {"fail", 0.8f, 2.5f, false, 0.05f},      {"menu_music", 20.0f, 40.0f, true, 0.05f},
    {"game_music", 20.0f, 40.0f, true, 0.05f},
    {"breeze", 3.0f, 8.0f, true, 0.05f, true},      {"wind", 3.0f, 8.0f, true, 0.05f, true},
    {"pine_wind", 3.0f, 8.0f, true, 0.05f, true},   {"rain", 3.0f, 8.0f, true, 0.05f, true},
    {"bird_chirps", 0.2f, 1.8f, false, 0.05f},  {"bird_trill", 0.2f, 1.8f, false, 0.05f},
    {"bird_whistle", 0.2f, 1.8f, false, 0.05f}, {"bird_warble", 0.2f, 1.8f, false, 0.05f},
    {"bird_tsweet", 0.2f, 1.8f, false, 0.05f},  {"bird_cuckoo", 0.2f, 1.8f, false, 0.05f},
};

double level(std::int16_t s) { return double(s) / 32768.0; }

double rms(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += level(s[i]) * level(s[i]);
    return std::sqrt(sum / double(std::max<std::size_t>(1, to - from)));
}

class ClipSynthCase : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipSynthCase, IsRegisteredAudibleAndUnclipped) {
    testing_support::TestWorld world; // no installAudio: the first lookup makes the clips
    const ClipCase& c = GetParam();
    const ClipRef clip = Audio::clip(c.name);
    ASSERT_NE(clip, nullptr);
    const auto& s = clip->samples;
    EXPECT_GE(clip->seconds(), c.minSeconds);
    EXPECT_LE(clip->seconds(), c.maxSeconds);
    EXPECT_GE(rms(s, 0, s.size()), c.minRms);
    const auto peak = *std::max_element(s.begin(), s.end(), [](auto a, auto b) { return std::abs(a) < std::abs(b); });
    EXPECT_LT(std::abs(level(peak)), 0.95) << "headroom for mixing";

    // Silence nowhere longer than a quarter second inside a loop (music keeps going).
    if (c.loops) {
        const std::size_t window = std::size_t(clip->sampleRate) / 4;
        for (std::size_t i = 0; i + window <= s.size(); i += window)
            EXPECT_GT(rms(s, i, i + window), 0.005) << c.name << " is silent at " << double(i) / clip->sampleRate << " s";
    }
}

TEST_P(ClipSynthCase, LoopsJoinSeamlesslyAndOneShotsEndInSilence) {
    testing_support::TestWorld world;
    const ClipCase& c = GetParam();
    const ClipRef clip = Audio::clip(c.name);
    ASSERT_NE(clip, nullptr);
    const auto& s = clip->samples;
    if (!c.loops) {
        EXPECT_LT(std::abs(level(s.back())), 0.01) << "a one-shot ends without a click";
        return;
    }
    // The jump from the last sample to the first is no bigger than the clip's ordinary
    // sample-to-sample steps (the 99.9th percentile), so the loop has no click.
    std::vector<int> steps;
    for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(int(s[i]) - int(s[i - 1])));
    std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 999 / 1000), steps.end());
    const int ordinary = steps[steps.size() * 999 / 1000];
    EXPECT_LE(std::abs(int(s.front()) - int(s.back())), ordinary);
    if (!c.steady) return; // music starts on a downbeat, so its head is louder than its tail
    // The level just before the end matches the level just after the start.
    const std::size_t w = std::size_t(clip->sampleRate) / 20;
    const double head = rms(s, 0, w), tail = rms(s, s.size() - w, s.size());
    EXPECT_NEAR(head / tail, 1.0, 0.6) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Clips, ClipSynthCase, ::testing::ValuesIn(clipCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// Clips made on the worker are the ones every lookup gets, sample for sample what the
// synthesizer makes, whether the lookup comes before, during or after the worker's turn.
TEST(ClipSynth, PreparedClipsAreTheOnesLookedUp) {
    testing_support::TestWorld world;
    game::content::ClipSynth::prepare({"fail", "horn", "no_such_clip", "success"});
    const ClipRef fail = Audio::clip("fail"); // may wait for the worker, or make it first
    const ClipRef success = Audio::clip("success");
    ASSERT_NE(fail, nullptr);
    ASSERT_NE(success, nullptr);
    EXPECT_EQ(fail->samples, game::content::ClipSynth::fail()->samples);
    EXPECT_EQ(success->samples, game::content::ClipSynth::success()->samples);
    testing_support::TestWorld next; // a later engine gets the same clips
    EXPECT_EQ(Audio::clip("fail"), fail);
    EXPECT_EQ(Audio::clip("horn")->samples, game::content::ClipSynth::horn()->samples);
    EXPECT_EQ(Audio::clip("no_such_clip"), nullptr);
}

// A clip made ahead is held until it is looked up; after that only those who took it hold it,
// it goes once they all let go (a menu's music is not kept through the levels), and the next
// lookup makes it again, sample for sample.
TEST(ClipSynth, AClipNoOneHoldsGoesAndIsMadeAgainWhenAskedFor) {
    testing_support::TestWorld world;
    game::content::ClipSynth::prepare({"log_thud"});
    game::content::ClipSynth::finishPreparing();
    std::weak_ptr<const AudioClip> seen;
    std::vector<std::int16_t> samples;
    {
        const ClipRef thud = Audio::clip("log_thud");
        ASSERT_NE(thud, nullptr);
        seen = thud;
        samples = thud->samples;
    }
    EXPECT_TRUE(seen.expired());
    const ClipRef again = Audio::clip("log_thud");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->samples, samples);
    EXPECT_EQ(Audio::clip("log_thud"), again) << "held: the same clip";
}
