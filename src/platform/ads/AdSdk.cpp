/*
 * Passes the game's ad calls on to the simulated network of the current engine. Each call looks
 * the network up anew, and when there is none, loads and shows do nothing and report nothing.
 * Banners and full-screen ads hold their own flags and callbacks, while the network decides when a
 * load succeeds, what is on screen and which events follow. Both kinds hand the network a shared
 * pointer to themselves, so they must be owned by a std::shared_ptr.
 */
#include "platform/AdSdk.hpp"

#include "platform/ads/SimulatedAdNetwork.hpp"

#include <sstream>

namespace platform {

// With no network installed, onComplete is not called.
void AdSdk::initialize(std::function<void(const InitializationStatus&)> onComplete) {
    if (auto* net = SimulatedAdNetwork::current()) net->initialize(std::move(onComplete));
}

AdRequest::Builder& AdRequest::Builder::addKeyword(std::string keyword) {
    keywords_.push_back(std::move(keyword));
    return *this;
}

// Copies the keywords, so one builder can build several requests.
AdRequest AdRequest::Builder::build() const {
    AdRequest r;
    r.keywords_ = keywords_;
    return r;
}

std::string ResponseInfo::toString() const {
    std::ostringstream s;
    s << "{ \"Response ID\": \"" << responseId_ << "\", \"Mediation Adapter Class Name\": \"" << adapter_
      << "\", \"Adapter Responses\": [] }";
    return s.str();
}

std::string AdError::toString() const {
    std::ostringstream s;
    s << "{ \"Code\": " << code_ << ", \"Message\": \"" << message_ << "\", \"Domain\": \"" << domain_
      << "\", \"Cause\": \"null\" }";
    return s.str();
}

// An error without response info prints null there, which keeps the field present in the text.
std::string LoadAdError::toString() const {
    std::ostringstream s;
    s << "{ \"Code\": " << code() << ", \"Message\": \"" << message() << "\", \"Domain\": \"" << domain()
      << "\", \"Cause\": \"null\", \"Response Info\": " << (responseInfo_ ? responseInfo_->toString() : "null")
      << " }";
    return s.str();
}

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

std::shared_ptr<BannerView> BannerView::create(std::string adUnitId, AdSize size, AdPosition position) {
    return std::make_shared<BannerView>(std::move(adUnitId), size, position);
}

// The request is counted even when there is no network to take it, but not after destroy().
void BannerView::loadAd(const AdRequest& request) {
    if (destroyed_) return;
    ++loadsAsked_;
    if (auto* net = SimulatedAdNetwork::current()) net->loadBanner(shared_from_this(), request);
}

// An empty box when there is no network.
ScreenBox BannerView::screenBox() const {
    auto* net = SimulatedAdNetwork::current();
    return net ? net->placement(*this) : ScreenBox{};
}

// Taken off the network's list first. Deliveries already queued for this banner still run, find
// destroyed_ set and call nothing.
void BannerView::destroy() {
    if (destroyed_) return;
    if (auto* net = SimulatedAdNetwork::current()) net->destroyBanner(*this);
    destroyed_ = true;
    showing_ = false;
}

FullScreenAd::FullScreenAd(FullScreenFormat format, std::string adUnitId, std::shared_ptr<const ResponseInfo> info)
    : format_(format), adUnitId_(std::move(adUnitId)), responseInfo_(std::move(info)) {}

// False from the first accepted show() on, even if that show then failed to open.
bool FullScreenAd::canShowAd() const { return !destroyed_ && !used_; }

// For the ad now on screen, the network also removes the cover and resumes the engine.
void FullScreenAd::destroy() {
    if (destroyed_) return;
    if (auto* net = SimulatedAdNetwork::current()) net->destroyFullScreen(*this);
    destroyed_ = true;
}

// Does not test canShowAd() here: the network makes the checks and queues a failure event if it
// refuses.
void FullScreenAd::showWith(std::function<void(const Reward&)> onReward) {
    if (auto* net = SimulatedAdNetwork::current()) net->show(shared_from_this(), std::move(onReward));
}

namespace {
// The static cast is valid because makeAd builds the class that belongs to the format, so each
// load() below must pair its class with its own format. On failure the ad is null, and the cast
// keeps it null.
template <class Ad>
void loadFormat(FullScreenFormat format, const std::string& unit, const AdRequest& request, AdLoadCallback<Ad> cb) {
    auto* net = SimulatedAdNetwork::current();
    if (!net) return;
    net->loadFullScreen(format, unit, request,
                        [cb = std::move(cb)](std::shared_ptr<FullScreenAd> ad, std::shared_ptr<const LoadAdError> error) {
                            if (cb) cb(std::static_pointer_cast<Ad>(ad), std::move(error));
                        });
}
} // namespace

void InterstitialAd::load(const std::string& unit, const AdRequest& request, AdLoadCallback<InterstitialAd> cb) {
    loadFormat(FullScreenFormat::Interstitial, unit, request, std::move(cb));
}

void RewardedAd::load(const std::string& unit, const AdRequest& request, AdLoadCallback<RewardedAd> cb) {
    loadFormat(FullScreenFormat::Rewarded, unit, request, std::move(cb));
}

void RewardedInterstitialAd::load(const std::string& unit, const AdRequest& request,
                                  AdLoadCallback<RewardedInterstitialAd> cb) {
    loadFormat(FullScreenFormat::RewardedInterstitial, unit, request, std::move(cb));
}

} // namespace platform
