/*
 * Simulates an ad network inside the engine, with results and events passing through one
 * time-ordered queue. Loads post their outcome after settings.latency; show() puts a single ad in
 * cover_, suspends the engine and queues the ad's events. afterInput advances the clock, handles
 * presses and the countdown, then runs what is due, so callbacks reach the game from deliverDue
 * and not from inside its own call. Deliveries about an ad keep it alive through a shared pointer
 * and test destroyed_ before calling, so destroying an ad silences its events.
 */
#include "platform/ads/SimulatedAdNetwork.hpp"

#include "platform/Input.hpp"
#include "platform/Random.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr const char* errorDomain = "com.google.android.gms.ads";
// Load failures use 1 and 3, show failures 0, 1 and 2. The sets overlap, so a code has to be read
// together with the callback that brought it.
constexpr int invalidRequestCode = 1;
constexpr int noFillCode = 3;
constexpr int internalErrorCode = 0;
constexpr int adReusedCode = 1;
constexpr int adNotReadyCode = 2;

const char* formatName(FullScreenFormat f) {
    switch (f) {
    case FullScreenFormat::Interstitial: return "interstitial";
    case FullScreenFormat::Rewarded: return "rewarded";
    case FullScreenFormat::RewardedInterstitial: return "rewarded-interstitial";
    }
    return "full-screen";
}

// The class built must match the format, because loadFormat casts the result back without a check.
std::shared_ptr<FullScreenAd> makeAd(FullScreenFormat f, const std::string& unit,
                                     std::shared_ptr<const ResponseInfo> info) {
    switch (f) {
    case FullScreenFormat::Interstitial: return std::make_shared<InterstitialAd>(unit, std::move(info));
    case FullScreenFormat::Rewarded: return std::make_shared<RewardedAd>(unit, std::move(info));
    case FullScreenFormat::RewardedInterstitial:
        return std::make_shared<RewardedInterstitialAd>(unit, std::move(info));
    }
    return nullptr;
}
} // namespace

SimulatedAdNetwork::SimulatedAdNetwork(Engine& engine, AdNetworkSettings s) : settings(s), engine_(engine) {}

// An ad still on screen has the engine suspended; it must be resumed before the network goes.
SimulatedAdNetwork::~SimulatedAdNetwork() {
    if (cover_) cover(false);
}

void SimulatedAdNetwork::cover(bool covered) {
    // The game stands still behind the ad, as a covered app does; the audio system holds its
    // sound while the engine is suspended.
    if (covered) engine_.suspend();
    else engine_.resume();
}

// Null when there is no engine or it has no ad network; callers test for both this way.
SimulatedAdNetwork* SimulatedAdNetwork::current() {
    return Engine::hasCurrent() ? Engine::current().system<SimulatedAdNetwork>() : nullptr;
}

// ---- deliveries ----

void SimulatedAdNetwork::post(double delaySeconds, std::function<void()> run) {
    // order_ numbers the posts, so deliveries due at the same moment run in the order they were
    // posted. A negative delay counts as none.
    queue_.push_back({now_ + std::max(0.0, delaySeconds), order_++, std::move(run)});
}

void SimulatedAdNetwork::deliverDue() {
    // Only what was due before this drain began: handlers that post more wait for the next.
    const std::uint64_t limit = order_;
    // Due deliveries are moved out of queue_ before the first one runs, because a handler may post
    // and so change queue_ during the loop.
    std::vector<Delivery> due;
    for (auto it = queue_.begin(); it != queue_.end();) {
        // The small tolerance absorbs rounding from adding up many frame times, which could
        // otherwise hold a delivery back a frame.
        if (it->order < limit && it->due <= now_ + 1e-9) {
            due.push_back(std::move(*it));
            it = queue_.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(), [](const Delivery& a, const Delivery& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& d : due) d.run();
}

bool SimulatedAdNetwork::roll(double chance) {
    // Chances of 0 and 1 are settled without a random draw, so fill=1 cannot fail and fill=0
    // cannot succeed.
    if (chance <= 0.0) return false;
    if (chance >= 1.0) return true;
    return Random::range(0.0f, 1.0f) < float(chance);
}

std::shared_ptr<const ResponseInfo> SimulatedAdNetwork::newResponse(const char* kind) {
    return std::make_shared<ResponseInfo>("sim-" + std::string(kind) + "-" + std::to_string(++responses_),
                                          "platform.SimulatedAdNetwork");
}

// Amounts are in millionths of a dollar: 5000 is 0.005 USD. The bounds pass through int, so they
// must fit in one.
AdValue SimulatedAdNetwork::paidValue(std::int64_t lowMicros, std::int64_t highMicros) {
    return {std::int64_t(Random::range(int(lowMicros), int(highMicros))), "USD"};
}

// ---- start-up ----

void SimulatedAdNetwork::initialize(std::function<void(const InitializationStatus&)> onComplete) {
    post(0.0, [onComplete = std::move(onComplete)] {
        if (onComplete) onComplete(InitializationStatus{true, "simulated network ready"});
    });
}

// ---- banners ----

void SimulatedAdNetwork::loadBanner(const std::shared_ptr<BannerView>& view, const AdRequest& request) {
    lastRequest_ = request;
    ++loads_;
    // Loading the same view again keeps its place in the list, and so its place in the drawing
    // order.
    if (std::find(banners_.begin(), banners_.end(), view) == banners_.end()) banners_.push_back(view);
    // Latency is read now, but the fill chance when the delivery runs, so settings changed in
    // between affect a load under way.
    post(settings.latency, [this, view] {
        if (view->destroyed_) return;
        if (view->adUnitId_.empty()) {
            // A failed reload also takes down the banner that an earlier load had put up.
            view->showing_ = false;
            if (view->onBannerAdLoadFailed)
                view->onBannerAdLoadFailed(LoadAdError(invalidRequestCode, errorDomain, "Invalid request: no ad unit ID."));
            return;
        }
        if (!roll(settings.fill)) {
            view->showing_ = false;
            if (view->onBannerAdLoadFailed) view->onBannerAdLoadFailed(LoadAdError(noFillCode, errorDomain, "No fill."));
            return;
        }
        view->showing_ = true;
        // Each successful load may record one new click.
        view->clicked_ = false;
        view->responseInfo_ = newResponse("banner");
        // This handler may destroy the view, so the two events below test destroyed_ again when
        // they run.
        if (view->onBannerAdLoaded) view->onBannerAdLoaded();
        // A displayed banner records its impression, then reports what it earned.
        post(0.0, [view] {
            if (!view->destroyed_ && view->onAdImpressionRecorded) view->onAdImpressionRecorded();
        });
        const AdValue paid = paidValue(500, 5000);
        post(0.0, [view, paid] {
            if (!view->destroyed_ && view->onAdPaid) view->onAdPaid(paid);
        });
    });
}

void SimulatedAdNetwork::destroyBanner(BannerView& view) {
    std::erase_if(banners_, [&](const std::shared_ptr<BannerView>& b) { return b.get() == &view; });
}

// Returns shared pointers in the order the banners were first loaded, back to front. A banner that
// is loading for the first time or has failed is left out.
std::vector<std::shared_ptr<BannerView>> SimulatedAdNetwork::bannersOnScreen() const {
    std::vector<std::shared_ptr<BannerView>> out;
    for (auto& b : banners_)
        if (b->showing_ && !b->destroyed_) out.push_back(b);
    return out;
}

// ---- full-screen formats ----

void SimulatedAdNetwork::loadFullScreen(FullScreenFormat format, const std::string& unit, const AdRequest& request,
                                        FullScreenCallback callback) {
    lastRequest_ = request;
    ++loads_;
    // The callback gets either an ad or an error, with the other one null.
    post(settings.latency, [this, format, unit, callback = std::move(callback)] {
        if (!callback) return;
        if (unit.empty()) {
            callback(nullptr, std::make_shared<LoadAdError>(invalidRequestCode, errorDomain, "Invalid request: no ad unit ID."));
            return;
        }
        if (!roll(settings.fill)) {
            callback(nullptr, std::make_shared<LoadAdError>(noFillCode, errorDomain, "No fill."));
            return;
        }
        callback(makeAd(format, unit, newResponse(formatName(format))), nullptr);
    });
}

// Queued rather than called here, so show() returns before the game hears of the failure.
void SimulatedAdNetwork::failToOpen(const std::shared_ptr<FullScreenAd>& ad, int code, const std::string& message) {
    post(0.0, [ad, error = AdError(code, errorDomain, message)] {
        if (!ad->destroyed_ && ad->onAdFullScreenContentFailed) ad->onAdFullScreenContentFailed(error);
    });
}

void SimulatedAdNetwork::show(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const Reward&)> onReward) {
    if (ad->destroyed_) return failToOpen(ad, adNotReadyCode, "The ad is not ready.");
    if (ad->used_) return failToOpen(ad, adReusedCode, "The ad has already been shown.");
    // Marked before the two checks below, so an ad refused by them is spent as well: showing it
    // again gives adReusedCode.
    ad->used_ = true;
    if (cover_) return failToOpen(ad, internalErrorCode, "Another full-screen ad is already showing.");
    if (roll(settings.failOpen)) return failToOpen(ad, internalErrorCode, "Internal error.");

    cover_ = ad;
    coverReward_ = std::move(onReward);
    coverLeft_ = settings.duration;
    coverCountdownDone_ = false;
    coverClicked_ = false;
    cover(true);
    // The whole screen is claimed at once instead of at the next afterInput, so the game's input
    // knows of the cover in this frame.
    publishRegions();
    // Opened, impression and paid are posted with the same due time, and their order numbers keep
    // them in this sequence.
    post(0.0, [ad] {
        if (!ad->destroyed_ && ad->onAdFullScreenContentOpened) ad->onAdFullScreenContentOpened();
    });
    post(0.0, [ad] {
        if (!ad->destroyed_ && ad->onAdImpressionRecorded) ad->onAdImpressionRecorded();
    });
    const AdValue paid = ad->format_ == FullScreenFormat::Interstitial ? paidValue(5000, 40000) : paidValue(10000, 80000);
    post(0.0, [ad, paid] {
        if (!ad->destroyed_ && ad->onAdPaid) ad->onAdPaid(paid);
    });
}

void SimulatedAdNetwork::destroyFullScreen(FullScreenAd& ad) {
    // An ad that is not on screen needs no work here; the caller marks it destroyed.
    if (cover_.get() != &ad) return;
    // Released while on screen: it leaves without events and the game goes on.
    cover_.reset();
    coverReward_ = nullptr;
    cover(false);
    publishRegions();
}

// Closing before the countdown ends drops the reward. Once it has ended, the reward is already
// queued and is not affected. The local ad pointer keeps the ad alive for its closed event.
bool SimulatedAdNetwork::closeFullScreenAd() {
    if (!cover_) return false;
    auto ad = std::move(cover_);
    cover_.reset();
    coverReward_ = nullptr;
    cover(false);
    publishRegions();
    post(0.0, [ad] {
        if (!ad->destroyed_ && ad->onAdFullScreenContentClosed) ad->onAdFullScreenContentClosed();
    });
    return true;
}

// Counts down once per ad shown; coverCountdownDone_ keeps the reward from being posted again
// while the finished ad stays on screen.
void SimulatedAdNetwork::tickCountdown(float dt) {
    if (!cover_ || coverCountdownDone_) return;
    coverLeft_ = std::max(0.0, coverLeft_ - double(dt));
    if (coverLeft_ > 0.0) return;
    coverCountdownDone_ = true;
    if (coverReward_) {
        // Watched to the end: the reward is earned before the ad goes away.
        post(0.0, [ad = cover_, reward = std::move(coverReward_)] {
            if (!ad->destroyed_) reward(Reward{"coins", 10.0});
        });
        coverReward_ = nullptr;
    }
    // Comes after the reward was posted, so the game hears of the reward first and of the closing
    // second, both in the same drain.
    if (settings.autoclose) closeFullScreenAd();
}

// ---- input ----

void SimulatedAdNetwork::handlePress() {
    Input& in = engine_.input();
    const float h = float(engine_.screenHeight);
    // Testing touchBeganThisFrame as well catches a touch that began and ended within one frame,
    // whose phase is no longer Began. Touch and mouse positions count y from the bottom, the GUI
    // from the top, hence h - y.
    for (const Touch& t : in.touches())
        if (t.phase == TouchPhase::Began || in.touchBeganThisFrame(t.fingerId)) pressAt({t.position.x, h - t.position.y});
    if (in.mouseDeviceDown()) pressAt({in.mousePosition().x, h - in.mousePosition().y});
}

void SimulatedAdNetwork::pressAt(glm::vec2 gui) {
    Input& in = engine_.input();
    if (cover_) {
        // A full-screen ad takes the press wherever it lands, so it reaches neither the banners
        // beneath nor the game's UI.
        in.pointerOverUi = true;
        if (closeButton().contains(gui)) {
            closeFullScreenAd();
        } else if (!coverClicked_) {
            // A click opens nothing here; one click is recorded per ad shown.
            coverClicked_ = true;
            post(0.0, [ad = cover_] {
                if (!ad->destroyed_ && ad->onAdClicked) ad->onAdClicked();
            });
        }
        return;
    }
    const auto shown = bannersOnScreen();
    // Searched from the last drawn, so where banners overlap the top one gets the press and the
    // search stops.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        if (!placement(**it).contains(gui)) continue;
        in.pointerOverUi = true;
        if (!(*it)->clicked_) {
            (*it)->clicked_ = true;
            post(0.0, [view = *it] {
                if (!view->destroyed_ && view->onAdClicked) view->onAdClicked();
            });
        }
        return;
    }
}

// Closes through the normal input path: the ad goes when handlePress sees the touch, not inside
// this call. On a 1920x1080 screen the button's centre is (1833.6, 86.4) in the GUI, sent as y =
// 993.6, which handlePress turns back into 86.4.
bool SimulatedAdNetwork::tapCloseButton() {
    if (!cover_) return false;
    const ScreenBox x = closeButton();
    const glm::vec2 centre = x.pos + x.size * 0.5f;
    const glm::vec2 screen{centre.x, float(engine_.screenHeight) - centre.y};
    engine_.input().injectTouch(0, TouchPhase::Began, screen);
    engine_.input().injectTouch(0, TouchPhase::Ended, screen);
    return true;
}

// Rebuilds the list from nothing. Regions are given as two opposite corners, not as position and
// size like a ScreenBox.
void SimulatedAdNetwork::publishRegions() {
    auto& regions = engine_.input().overlayRegions;
    regions.clear();
    if (cover_) {
        regions.push_back({{0.0f, 0.0f}, {float(engine_.screenWidth), float(engine_.screenHeight)}});
        return;
    }
    for (auto& b : bannersOnScreen()) {
        const ScreenBox box = placement(*b);
        regions.push_back({box.pos, box.pos + box.size});
    }
}

// The order matters. Presses and the countdown come before deliverDue, so the events they post go
// out in this frame. A close press comes before the countdown, so in the frame that would have
// ended it the ad closes without a reward.
void SimulatedAdNetwork::afterInput() {
    const float dt = engine_.unscaledDeltaTime();
    now_ += double(dt);
    handlePress();
    tickCountdown(dt);
    deliverDue();
    publishRegions();
}

// Catches banners the game destroyed during the frame, whose regions would otherwise stay until
// the next afterInput.
void SimulatedAdNetwork::endFrame() { publishRegions(); }

// ---- layout ----

float SimulatedAdNetwork::dpScale() const {
    // A phone held sideways is about 400 dp tall; scale so the screen is too.
    const float shortSide = float(std::min(engine_.screenWidth, engine_.screenHeight));
    // 1920x1080 gives 1080 / 400 = 2.7 px per dp; 3840x2160 would give 5.4 and is held at 4.
    return std::clamp(shortSide / 400.0f, 0.5f, 4.0f);
}

int SimulatedAdNetwork::adaptiveHeightDp(int widthDp) const {
    // Anchored adaptive banners keep the standard banner's shape, at least 50 dp, and at most
    // 90 dp or 15% of the screen height, whichever is less.
    const float screenHeightDp = float(engine_.screenHeight) / dpScale();
    // The outer max keeps the cap from falling under 50, which std::clamp below needs as its upper
    // bound. On a 1920x1080 screen the cap is min(90, 0.15 * 400) = 60, so a 711 dp width, 111 dp
    // by shape, ends at 60.
    const float cap = std::max(50.0f, std::min(90.0f, 0.15f * screenHeightDp));
    return int(std::lround(std::clamp(float(widthDp) * 50.0f / 320.0f, 50.0f, cap)));
}

glm::vec2 SimulatedAdNetwork::pixelSize(const AdSize& size) const {
    const float s = dpScale();
    // FullWidth is a marker rather than a dp count, so it must be replaced by the screen width
    // before any scaling.
    const float widthPx = size.width == AdSize::FullWidth ? float(engine_.screenWidth) : float(size.width) * s;
    if (size.type == AdSize::Type::AnchoredAdaptive) {
        const int widthDp = int(std::lround(widthPx / s));
        return {std::round(widthPx), std::round(float(adaptiveHeightDp(widthDp)) * s)};
    }
    return {std::round(widthPx), std::round(float(size.height) * s)};
}

// The box is in GUI pixels from the top-left corner. A 320x50 banner at the bottom of a 1920x1080
// screen is 864x135 px and sits at (528, 945).
ScreenBox SimulatedAdNetwork::placement(const BannerView& view) const {
    const glm::vec2 sz = pixelSize(view.size_);
    const float w = float(engine_.screenWidth), h = float(engine_.screenHeight);
    const float centreX = std::round((w - sz.x) / 2), right = w - sz.x, bottom = h - sz.y;
    switch (view.position_) {
    case AdPosition::Top: return {{centreX, 0}, sz};
    case AdPosition::Bottom: return {{centreX, bottom}, sz};
    case AdPosition::TopLeft: return {{0, 0}, sz};
    case AdPosition::TopRight: return {{right, 0}, sz};
    case AdPosition::BottomLeft: return {{0, bottom}, sz};
    case AdPosition::BottomRight: return {{right, bottom}, sz};
    }
    return {{0, 0}, sz};
}

// Drawing, the press test and tapCloseButton all take the button from here, so they move together.
ScreenBox SimulatedAdNetwork::closeButton() const {
    const float s = dpScale(), d = 40.0f * s, margin = 12.0f * s;
    return {{float(engine_.screenWidth) - margin - d, margin}, {d, d}};
}

} // namespace platform
