// The places' sounds: the same seed gives the same clip, and each bed keeps the character of
// its place (wind dark, rain bright, birds high) so that the levels stay apart by ear.
#include "scenes/content/AmbienceSynth.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;
using game::content::AmbienceSynth;

namespace {

// Sign changes a second: a rough measure of where a noise's energy lies.
double crossingsPerSecond(const AudioClip& c) {
    int n = 0;
    for (std::size_t i = 1; i < c.samples.size(); ++i) n += (c.samples[i] >= 0) != (c.samples[i - 1] >= 0);
    return n / double(c.seconds());
}

// The share of the clip's energy above hz (a one-pole high-pass of the samples).
double energyAbove(const AudioClip& c, double hz) {
    const double a = std::exp(-2 * M_PI * hz / c.sampleRate);
    double low = 0, total = 0, high = 0;
    for (auto s : c.samples) {
        const double x = s / 32768.0;
        low = a * low + (1 - a) * x;
        total += x * x;
        high += (x - low) * (x - low);
    }
    return high / total;
}

} // namespace

TEST(AmbienceSynth, TheSameSeedGivesTheSameClipAndAnotherSeedAnother) {
    EXPECT_EQ(AmbienceSynth::wind(5)->samples, AmbienceSynth::wind(5)->samples);
    EXPECT_NE(AmbienceSynth::wind(5)->samples, AmbienceSynth::wind(6)->samples);
    EXPECT_EQ(AmbienceSynth::rain(5)->samples, AmbienceSynth::rain(5)->samples);
    EXPECT_NE(AmbienceSynth::rain(5)->samples, AmbienceSynth::rain(6)->samples);
    for (auto call : AmbienceSynth::calls) {
        EXPECT_EQ(AmbienceSynth::bird(call, 9)->samples, AmbienceSynth::bird(call, 9)->samples);
        EXPECT_EQ(AmbienceSynth::bird(call, 9)->name, AmbienceSynth::callName(call));
    }
}

TEST(AmbienceSynth, EachBedKeepsTheCharacterOfItsPlace) {
    const double wind = crossingsPerSecond(*AmbienceSynth::wind());
    const double pines = crossingsPerSecond(*AmbienceSynth::pineWind());
    const double rain = crossingsPerSecond(*AmbienceSynth::rain());
    EXPECT_LT(wind, 2000) << "wind over open country is a low whoosh";
    EXPECT_GT(pines, 1.5 * wind) << "wind in the needles hisses higher";
    EXPECT_GT(rain, 2.0 * pines) << "rain patters brightest";
    EXPECT_GT(energyAbove(*AmbienceSynth::rain(), 2000), 0.5);
    for (auto call : AmbienceSynth::calls) {
        if (call == AmbienceSynth::Call::cuckoo) continue; // a low call from far off
        EXPECT_GT(energyAbove(*AmbienceSynth::bird(call), 700), 0.75) << AmbienceSynth::callName(call);
    }
}
