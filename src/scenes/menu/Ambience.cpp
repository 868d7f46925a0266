/*
 * Builds a 12-second forest loop as float samples, the breeze first and the chirps added over it,
 * then converts the mix to a 16-bit clip. forestAmbience() looks for an existing clip by name and
 * otherwise registers the maker before asking for the clip again.
 */
#include "scenes/menu/Ambience.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace game::menu {
using namespace platform;

namespace {

constexpr int rate = 22050;
constexpr float seconds = 12.0f;
constexpr float twoPi = 6.2831853f;

void breeze(std::vector<float>& out, std::mt19937& rng) {
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    float low = 0.0f, lower = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / rate;
        // Two one-pole low-pass filters in a row turn white noise into a soft rush; their state
        // carries over from sample to sample.
        low += 0.02f * (noise(rng) - low);
        lower += 0.05f * (low - lower);
        // Gusts that repeat exactly over the loop so it joins without a click.
        const float gust = 0.55f + 0.45f * std::sin(twoPi * t / seconds * 2.0f) * std::sin(twoPi * t / seconds * 3.0f);
        out[i] += lower * 0.9f * gust;
    }
}

void chirp(std::vector<float>& out, float start, float from, float to, float length) {
    const std::size_t first = std::size_t(start * rate), n = std::size_t(length * rate);
    float phase = 0.0f;
    for (std::size_t k = 0; k < n && first + k < out.size(); ++k) {
        const float u = float(k) / float(n);
        // The phase is summed step by step because the pitch slides during the note.
        phase += twoPi * (from + (to - from) * u) / rate;
        const float env = std::sin(3.14159f * u);
        out[first + k] += 0.12f * env * env * std::sin(phase);
    }
}

ClipRef makeForestAmbience() {
    std::mt19937 rng(7);
    std::vector<float> mix(std::size_t(seconds * rate), 0.0f);
    breeze(mix, rng);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    // Calls start before 11 s and their notes are short, so the last one ends before the loop
    // does.
    for (float at = 0.6f; at < seconds - 1.0f; at += 1.4f + u(rng) * 1.8f) {
        const int notes = 2 + int(u(rng) * 3.0f);
        const float base = 2600.0f + u(rng) * 1500.0f;
        for (int k = 0; k < notes; ++k) chirp(mix, at + float(k) * 0.13f, base, base * (1.15f + 0.2f * u(rng)), 0.08f);
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = "menu_ambience";
    clip->sampleRate = rate;
    clip->samples.reserve(mix.size());
    // Clamping keeps the cast within 16 bits; full scale comes out at about half volume, 16383.
    for (float v : mix) clip->samples.push_back(std::int16_t(std::clamp(v, -1.0f, 1.0f) * 32767.0f * 0.5f));
    return clip;
}

} // namespace

ClipRef forestAmbience() {
    // Made again when the menus come back after no one held it (it is not kept through the
    // levels).
    if (ClipRef existing = Audio::clip("menu_ambience")) return existing;
    Audio::registerClipMaker("menu_ambience", makeForestAmbience);
    return Audio::clip("menu_ambience");
}

} // namespace game::menu
