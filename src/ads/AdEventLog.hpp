#pragma once
// The log lines that every ad owner of the game writes for its views' and ads' events: the
// manager and the single-format components attach the same handlers.
#include "platform/AdSdk.hpp"
#include "platform/Object.hpp"

#include <functional>
#include <memory>
#include <string>

namespace game::AdEventLog {

// Text form of response information or an error; empty when there is none.
std::string text(const std::shared_ptr<const platform::ResponseInfo>& info);
std::string text(const std::shared_ptr<const platform::LoadAdError>& error);
// A reward amount as the game prints a double: shortest form that reads back ("10", "2.5").
std::string amount(double value);
void log(const std::string& line);
void logError(const std::string& line);

// The seven banner handlers: loaded (with this view's response), failed to load, paid,
// impression, click, full-screen opened and closed.
void listenToBannerEvents(const std::shared_ptr<platform::BannerView>& view);

// The six full-screen handlers with subject "Interstitial ad", "Rewarded ad" or "Rewarded
// interstitial ad"; afterClose and afterFail (either may be empty) run after the line.
void attachFullScreenEvents(platform::FullScreenAd& ad, const std::string& subject, std::function<void()> afterClose,
                            std::function<void()> afterFail);

// A load callback that writes failedLine followed by the error (its full text form, or with
// messageOnly its message) or loadedLine followed by the response, then hands the ad over.
template <class Ad>
platform::AdLoadCallback<Ad> loadCallback(std::string loadedLine, std::string failedLine,
                                          std::function<void(std::shared_ptr<Ad>)> onLoaded, bool messageOnly = false) {
    return [=](std::shared_ptr<Ad> ad, std::shared_ptr<const platform::LoadAdError> error) {
        if (!ad || error) {
            logError(failedLine + (messageOnly ? (error ? error->message() : std::string()) : text(error)));
            return;
        }
        log(loadedLine + text(ad->getResponseInfo()));
        onLoaded(ad);
    };
}

// Holds a newly loaded ad. A newer ad taking the place of one still held (two loads
// overlapping) releases the older, which no one could show any more.
template <class Ad>
void hold(std::shared_ptr<Ad>& field, std::shared_ptr<Ad> ad) {
    if (field && field != ad) field->destroy();
    field = std::move(ad);
}

// fn wrapped so that it does nothing once owner has been destroyed.
template <class Owner, class Fn>
auto guarded(Owner* owner, Fn fn) {
    return [self = platform::Ref<Owner>(owner), fn = std::move(fn)](auto&&... args) {
        if (self.valid()) fn(std::forward<decltype(args)>(args)...);
    };
}

} // namespace game::AdEventLog
