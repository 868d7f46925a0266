#pragma once
// The ad network behind AdSdk on desktops and in tests: test creatives drawn at their true
// sizes and places, load latency, fill rate and failures to open set from --ads, and every
// handler delivered from the frame loop on the main thread. Its delays count unscaled frame
// time, so headless runs with a fixed frame time repeat exactly.
#include "platform/AdSdk.hpp"
#include "platform/Engine.hpp"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct AdNetworkSettings {
    double fill = 1.0;      // chance that a load is answered with an ad, 0..1
    double latency = 0.5;   // seconds from a load to its answer, >= 0
    double failOpen = 0.0;  // chance that a full-screen ad fails to open, 0..1
    double duration = 3.0;  // seconds of a full-screen ad's countdown, > 0
    bool autoclose = true;  // a full-screen ad closes itself when its countdown ends
};

// "fill=1,latency=0.5,fail-open=0,duration=3,autoclose=1"; any subset, in any order; the
// empty text keeps the defaults. autoclose defaults to 1 headless and 0 with a window.
// False and a reason for an unknown key, a malformed number or a value out of range.
bool parseAdSettings(const std::string& text, bool headless, AdNetworkSettings& out, std::string& error);

class SimulatedAdNetwork : public EngineSystem {
public:
    SimulatedAdNetwork(Engine& engine, AdNetworkSettings settings);
    ~SimulatedAdNetwork() override;

    // The network of the current engine, or nullptr when none is installed.
    static SimulatedAdNetwork* current();

    AdNetworkSettings settings;

    // --- what the AdSdk handles call ---
    void initialize(std::function<void(const InitializationStatus&)> onComplete);
    void loadBanner(const std::shared_ptr<BannerView>& view, const AdRequest& request);
    void destroyBanner(BannerView& view);
    using FullScreenCallback = std::function<void(std::shared_ptr<FullScreenAd>, std::shared_ptr<const LoadAdError>)>;
    void loadFullScreen(FullScreenFormat format, const std::string& adUnitId, const AdRequest& request,
                        FullScreenCallback callback);
    void show(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const Reward&)> onReward);
    void destroyFullScreen(FullScreenAd& ad);

    // --- layout, in screen pixels ---
    float dpScale() const;                         // pixels per density-independent pixel
    glm::vec2 pixelSize(const AdSize& size) const; // resolves FullWidth and the adaptive height
    int adaptiveHeightDp(int widthDp) const;
    ScreenBox placement(const BannerView& view) const;
    ScreenBox closeButton() const;                 // of the full-screen ad on screen

    // --- state (drawing, scripts, tests) ---
    // Views with an ad on screen, bottom first.
    std::vector<std::shared_ptr<BannerView>> bannersOnScreen() const;
    const FullScreenAd* fullScreenAdOnScreen() const { return cover_.get(); }
    double countdownLeft() const { return coverLeft_; }
    std::size_t pendingDeliveries() const { return queue_.size(); }
    const AdRequest& lastRequest() const { return lastRequest_; } // of the last load
    int loadsSeen() const { return loads_; }
    // What the close button does; false when no full-screen ad is on screen.
    bool closeFullScreenAd();
    // A tap on the close button through the touch path (close-ad); it takes effect in the
    // next frame. False when no full-screen ad is on screen.
    bool tapCloseButton();

    // --- frame hooks ---
    void afterInput() override;
    void endFrame() override;
    void overlay(DrawList& out) const override;

private:
    struct Delivery {
        double due;
        std::uint64_t order;
        std::function<void()> run;
    };
    void post(double delaySeconds, std::function<void()> run);
    void deliverDue();
    void tickCountdown(float dt);
    void handlePress();
    void pressAt(glm::vec2 guiPixel);
    bool roll(double chance);
    std::shared_ptr<const ResponseInfo> newResponse(const char* kind);
    AdValue paidValue(std::int64_t lowMicros, std::int64_t highMicros);
    void failToOpen(const std::shared_ptr<FullScreenAd>& ad, int code, const std::string& message);
    void publishRegions();
    void cover(bool covered); // suspend the game while an ad covers it, or lift that
    void drawBanner(DrawList& out, const BannerView& view) const;
    void drawFullScreen(DrawList& out) const;

    Engine& engine_;
    double now_ = 0;           // unscaled seconds seen by the network
    std::uint64_t order_ = 0;
    std::vector<Delivery> queue_;
    std::vector<std::shared_ptr<BannerView>> banners_; // loaded or loading, in load order
    AdRequest lastRequest_;
    int loads_ = 0;
    std::shared_ptr<FullScreenAd> cover_;              // on screen now
    std::function<void(const Reward&)> coverReward_;
    double coverLeft_ = 0;
    bool coverCountdownDone_ = false;
    bool coverClicked_ = false;
    int responses_ = 0;
};

} // namespace platform
