// The simulated network's test creatives: plainly labelled "Test Ad", at the size and place
// that the real ad would take, so layouts can be checked on a desktop.
#include "platform/DrawList.hpp"
#include "platform/ads/SimulatedAdNetwork.hpp"

#include <cmath>
#include <string>

namespace platform {

namespace {
const glm::vec4 frameColor{0.22f, 0.25f, 0.30f, 1.0f};
const glm::vec4 paperColor{0.97f, 0.97f, 0.95f, 1.0f};
const glm::vec4 accentColor{0.10f, 0.45f, 0.85f, 1.0f};
const glm::vec4 inkColor{0.12f, 0.12f, 0.14f, 1.0f};
const glm::vec4 white{1.0f};
const glm::vec4 coverColor{0.08f, 0.10f, 0.16f, 1.0f};

// An adaptive banner has its height worked out from the screen, so its label comes from the pixel
// size turned back into dp: 1920x162 px at 2.7 px per dp reads "adaptive 711x60". Other sizes show
// the width and height that were asked for.
std::string sizeLabel(const BannerView& view, glm::vec2 px, float dp) {
    const AdSize s = view.size();
    if (s.type == AdSize::Type::AnchoredAdaptive)
        return "adaptive " + std::to_string(int(std::lround(px.x / dp))) + "x" + std::to_string(int(std::lround(px.y / dp)));
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

const char* fullScreenTitle(FullScreenFormat f) {
    switch (f) {
    case FullScreenFormat::Interstitial: return "Interstitial";
    case FullScreenFormat::Rewarded: return "Rewarded ad";
    case FullScreenFormat::RewardedInterstitial: return "Rewarded interstitial";
    }
    return "";
}
} // namespace

// Uses the same placement() box that pressAt tests, so the picture and the area that takes clicks
// agree.
void SimulatedAdNetwork::drawBanner(DrawList& out, const BannerView& view) const {
    const ScreenBox box = placement(view);
    const float dp = dpScale();
    // At least one whole pixel, so the frame stays visible at the smallest scale: 0.5 gives 1 px,
    // 2.7 gives 5 px.
    const float border = std::max(1.0f, std::round(2.0f * dp));
    out.rect(box.pos, box.size, frameColor);
    out.rect(box.pos + border, box.size - 2.0f * border, paperColor);
    // The label in the top-left corner, as the network's test creatives carry it.
    const glm::vec2 tag{std::round(56.0f * dp), std::round(16.0f * dp)};
    out.rect(box.pos + border, tag, accentColor);
    out.text(box.pos + border, tag, "Test Ad", 12.0f * dp, white);
    // Above 100 dp there is room for a title and a size line one under the other; a lower banner
    // puts both on one line, to the right of the tag.
    const bool tall = box.size.y > 100.0f * dp;
    const float titlePx = (tall ? 28.0f : 16.0f) * dp;
    const glm::vec2 inner = box.pos + border, innerSize = box.size - 2.0f * border;
    if (tall) {
        out.text({inner.x, inner.y + innerSize.y * 0.30f}, {innerSize.x, titlePx * 1.3f}, "Test Ad", titlePx, inkColor);
        out.text({inner.x, inner.y + innerSize.y * 0.55f}, {innerSize.x, 16.0f * dp}, sizeLabel(view, box.size, dp),
                 14.0f * dp, frameColor);
    } else {
        out.text({inner.x + tag.x, inner.y}, {innerSize.x - tag.x, innerSize.y},
                 "Test Ad  " + sizeLabel(view, box.size, dp), titlePx, inkColor);
    }
}

// Needs cover_ to be set; overlay checks that before calling.
void SimulatedAdNetwork::drawFullScreen(DrawList& out) const {
    const float w = float(engine_.screenWidth), h = float(engine_.screenHeight), dp = dpScale();
    out.rect({0, 0}, {w, h}, coverColor);
    out.text({0, h * 0.36f}, {w, 48.0f * dp}, "Test Ad", 40.0f * dp, white);
    out.text({0, h * 0.36f + 52.0f * dp}, {w, 24.0f * dp}, fullScreenTitle(cover_->format()), 20.0f * dp,
             glm::vec4{0.75f, 0.80f, 0.90f, 1.0f});
    // Both rewarded formats share the reward wording; a plain interstitial shows a bare countdown
    // and, once that is done, no box at all.
    const bool rewarded = cover_->format() != FullScreenFormat::Interstitial;
    std::string countdown;
    // Rounded up, so 4.2 s left reads "5 s" and the text does not reach 0 while time remains.
    if (!coverCountdownDone_)
        countdown = (rewarded ? "Reward in " : "Ad: ") + std::to_string(int(std::ceil(coverLeft_))) + " s";
    else
        countdown = rewarded ? "Reward earned" : "";
    if (!countdown.empty()) {
        const glm::vec2 pos{12.0f * dp, 12.0f * dp}, size{140.0f * dp, 32.0f * dp};
        out.rect(pos, size, glm::vec4{0.0f, 0.0f, 0.0f, 0.55f}, 0, 8.0f * dp);
        out.text(pos, size, countdown, 18.0f * dp, white);
    }
    // The button is drawn during the countdown too, as closing early is allowed and forfeits the
    // reward.
    const ScreenBox close = closeButton();
    const glm::vec2 centre = close.pos + close.size * 0.5f;
    out.circle(centre, close.size.x * 0.5f, glm::vec4{0.0f, 0.0f, 0.0f, 0.6f});
    out.circle(centre, close.size.x * 0.5f, white, std::max(1.0f, 2.0f * dp));
    out.text(close.pos, close.size, "X", 22.0f * dp, white);
}

// Banners are drawn in list order, so a later one lies over an earlier one; pressAt searches from
// the end to match. The full-screen ad goes last to cover them.
void SimulatedAdNetwork::overlay(DrawList& out) const {
    for (auto& b : bannersOnScreen()) drawBanner(out, *b);
    if (cover_) drawFullScreen(out);
}

} // namespace platform
