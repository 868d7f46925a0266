#pragma once
// The mobile advertising SDK as the game uses it: start-up, ad requests, banner views and the
// three full-screen formats (interstitial, rewarded, rewarded interstitial).
//
// Guarantees:
// - No call blocks. Every handler (initialisation completion, load callbacks, ad events,
//   rewards) runs later on the main thread, from the frame loop, never inside the call that
//   caused it, and one at a time.
// - Views and ads are handles owned by whoever created or received them; destroy() releases
//   one for good and drops every event still due for it.
// - The ad network behind these handles is the one installed into the current engine
//   (installAds). Without one, calls are accepted and nothing ever arrives, as on a phone
//   without a connection.
#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class SimulatedAdNetwork;

struct InitializationStatus {
    bool ready = true;
    std::string description; // e.g. "simulated network ready"
};

struct AdSdk {
    // Starts the SDK. onComplete runs once initialisation has completed.
    static void initialize(std::function<void(const InitializationStatus&)> onComplete);
};

// What a request carries to the network. Made by a builder; never changed afterwards.
class AdRequest {
public:
    class Builder {
    public:
        Builder& addKeyword(std::string keyword);
        AdRequest build() const;

    private:
        std::vector<std::string> keywords_;
    };
    const std::vector<std::string>& keywords() const { return keywords_; }

private:
    std::vector<std::string> keywords_;
};

// Sizes in density-independent pixels; the network scales them to the screen.
struct AdSize {
    static constexpr int FullWidth = -1; // the whole screen width
    enum class Type { Standard, AnchoredAdaptive };

    int width = 320;
    int height = 50; // AnchoredAdaptive: worked out for the screen when the banner is laid out
    Type type = Type::Standard;

    static AdSize banner() { return {320, 50, Type::Standard}; }
    static AdSize mediumRectangle() { return {300, 250, Type::Standard}; }
    // The anchored adaptive size for the current screen orientation at that width (dp, or
    // FullWidth).
    static AdSize currentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
        return {width, 0, Type::AnchoredAdaptive};
    }
    bool operator==(const AdSize&) const = default;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

// What an ad earned (paid event): an amount in micros of the currency.
struct AdValue {
    std::int64_t value = 0;
    std::string currencyCode;
};

struct Reward {
    std::string type;
    double amount = 0;
};

// Which network and ad answered a request.
class ResponseInfo {
public:
    ResponseInfo(std::string responseId, std::string adapter) : responseId_(std::move(responseId)), adapter_(std::move(adapter)) {}
    const std::string& responseId() const { return responseId_; }
    std::string toString() const;

private:
    std::string responseId_, adapter_;
};

class AdError {
public:
    AdError(int code, std::string domain, std::string message)
        : code_(code), domain_(std::move(domain)), message_(std::move(message)) {}
    int code() const { return code_; }
    const std::string& domain() const { return domain_; }
    const std::string& message() const { return message_; }
    std::string toString() const;

private:
    int code_;
    std::string domain_, message_;
};

// A failed load: the error of the network, with the response that carried it if any.
class LoadAdError : public AdError {
public:
    LoadAdError(int code, std::string domain, std::string message, std::shared_ptr<const ResponseInfo> info = nullptr)
        : AdError(code, std::move(domain), std::move(message)), responseInfo_(std::move(info)) {}
    std::shared_ptr<const ResponseInfo> responseInfo() const { return responseInfo_; }
    std::string toString() const;

private:
    std::shared_ptr<const ResponseInfo> responseInfo_;
};

// A place on the screen: GUI pixels, origin top left, y down.
struct ScreenBox {
    glm::vec2 pos{0.0f};
    glm::vec2 size{0.0f};
    bool contains(glm::vec2 p) const {
        return p.x >= pos.x && p.y >= pos.y && p.x < pos.x + size.x && p.y < pos.y + size.y;
    }
    bool overlaps(const ScreenBox& o) const {
        return pos.x < o.pos.x + o.size.x && o.pos.x < pos.x + size.x && pos.y < o.pos.y + o.size.y &&
               o.pos.y < pos.y + size.y;
    }
};

// A banner at a fixed place on the screen. Shows nothing until loaded; a loaded ad stays on
// screen (across scene loads) until the view is destroyed or loads again.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    static std::shared_ptr<BannerView> create(std::string adUnitId, AdSize size, AdPosition position);

    void loadAd(const AdRequest& request);
    void destroy(); // leaves the screen for good
    std::shared_ptr<const ResponseInfo> getResponseInfo() const { return responseInfo_; }

    const std::string& adUnitId() const { return adUnitId_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    bool destroyed() const { return destroyed_; }
    bool showingAd() const { return showing_; } // a loaded ad is on screen
    // Where the network lays the banner out for the current screen, shown or not; an empty
    // box when no network is installed.
    ScreenBox screenBox() const;
    int loadsAsked() const { return loadsAsked_; }

    std::function<void()> onBannerAdLoaded;
    std::function<void(const LoadAdError&)> onBannerAdLoadFailed;
    std::function<void(const AdValue&)> onAdPaid;
    std::function<void()> onAdImpressionRecorded;
    std::function<void()> onAdClicked;
    std::function<void()> onAdFullScreenContentOpened;
    std::function<void()> onAdFullScreenContentClosed;

    BannerView(std::string adUnitId, AdSize size, AdPosition position); // use create()

private:
    friend class SimulatedAdNetwork;
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    std::shared_ptr<const ResponseInfo> responseInfo_;
    bool destroyed_ = false;
    bool showing_ = false;
    bool clicked_ = false; // one click is recorded per ad shown
    int loadsAsked_ = 0;
};

enum class FullScreenFormat { Interstitial, Rewarded, RewardedInterstitial };

// What the three full-screen formats share: can show, destroy, events, response information.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd() = default;

    bool canShowAd() const; // loaded, not shown yet, not destroyed
    void destroy();         // released; can no longer be shown
    std::shared_ptr<const ResponseInfo> getResponseInfo() const { return responseInfo_; }

    FullScreenFormat format() const { return format_; }
    const std::string& adUnitId() const { return adUnitId_; }
    bool destroyed() const { return destroyed_; }

    std::function<void(const AdValue&)> onAdPaid;
    std::function<void()> onAdImpressionRecorded;
    std::function<void()> onAdClicked;
    std::function<void()> onAdFullScreenContentOpened;
    std::function<void()> onAdFullScreenContentClosed;
    std::function<void(const AdError&)> onAdFullScreenContentFailed;

protected:
    FullScreenAd(FullScreenFormat format, std::string adUnitId, std::shared_ptr<const ResponseInfo> info);
    void showWith(std::function<void(const Reward&)> onReward);

private:
    friend class SimulatedAdNetwork;
    FullScreenFormat format_;
    std::string adUnitId_;
    std::shared_ptr<const ResponseInfo> responseInfo_;
    bool destroyed_ = false;
    bool used_ = false; // shown, or failed to show: a full-screen ad is shown once
};

// The load callback gets either the loaded ad or a load error (either may be missing).
template <class Ad>
using AdLoadCallback = std::function<void(std::shared_ptr<Ad> ad, std::shared_ptr<const LoadAdError> error)>;

class InterstitialAd : public FullScreenAd {
public:
    static void load(const std::string& adUnitId, const AdRequest& request, AdLoadCallback<InterstitialAd> callback);
    void show() { showWith(nullptr); }

    InterstitialAd(std::string adUnitId, std::shared_ptr<const ResponseInfo> info)
        : FullScreenAd(FullScreenFormat::Interstitial, std::move(adUnitId), std::move(info)) {}
};

class RewardedAd : public FullScreenAd {
public:
    static void load(const std::string& adUnitId, const AdRequest& request, AdLoadCallback<RewardedAd> callback);
    // onReward runs when the user has watched to the end of the countdown.
    void show(std::function<void(const Reward&)> onReward) { showWith(std::move(onReward)); }

    RewardedAd(std::string adUnitId, std::shared_ptr<const ResponseInfo> info)
        : FullScreenAd(FullScreenFormat::Rewarded, std::move(adUnitId), std::move(info)) {}
};

class RewardedInterstitialAd : public FullScreenAd {
public:
    static void load(const std::string& adUnitId, const AdRequest& request,
                     AdLoadCallback<RewardedInterstitialAd> callback);
    void show(std::function<void(const Reward&)> onReward) { showWith(std::move(onReward)); }

    RewardedInterstitialAd(std::string adUnitId, std::shared_ptr<const ResponseInfo> info)
        : FullScreenAd(FullScreenFormat::RewardedInterstitial, std::move(adUnitId), std::move(info)) {}
};

} // namespace platform
