#include "ads/AdEventLog.hpp"

#include "platform/Log.hpp"

#include <charconv>

namespace game::AdEventLog {
using namespace platform;

std::string text(const std::shared_ptr<const ResponseInfo>& info) { return info ? info->toString() : ""; }
std::string text(const std::shared_ptr<const LoadAdError>& error) { return error ? error->toString() : ""; }

std::string amount(double value) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

void log(const std::string& line) { Debug::log(line); }
void logError(const std::string& line) { Debug::logError(line); }

namespace {
std::string paidLine(const std::string& subject, const AdValue& v) {
    return subject + " paid " + std::to_string(v.value) + " " + v.currencyCode + ".";
}
} // namespace

void listenToBannerEvents(const std::shared_ptr<BannerView>& view) {
    std::weak_ptr<BannerView> weak = view;
    view->onBannerAdLoaded = [weak] {
        const auto v = weak.lock();
        Debug::log("Banner view loaded an ad with response : " + (v ? text(v->getResponseInfo()) : std::string()));
    };
    view->onBannerAdLoadFailed = [](const LoadAdError& e) {
        Debug::logError("Banner view failed to load an ad with error : " + e.toString());
    };
    view->onAdPaid = [](const AdValue& v) { Debug::log(paidLine("Banner view", v)); };
    view->onAdImpressionRecorded = [] { Debug::log("Banner view recorded an impression."); };
    view->onAdClicked = [] { Debug::log("Banner view was clicked."); };
    view->onAdFullScreenContentOpened = [] { Debug::log("Banner view full screen content opened."); };
    view->onAdFullScreenContentClosed = [] { Debug::log("Banner view full screen content closed."); };
}

void attachFullScreenEvents(FullScreenAd& ad, const std::string& subject, std::function<void()> afterClose,
                            std::function<void()> afterFail) {
    ad.onAdPaid = [subject](const AdValue& v) { Debug::log(paidLine(subject, v)); };
    ad.onAdImpressionRecorded = [subject] { Debug::log(subject + " recorded an impression."); };
    ad.onAdClicked = [subject] { Debug::log(subject + " was clicked."); };
    ad.onAdFullScreenContentOpened = [subject] { Debug::log(subject + " full screen content opened."); };
    ad.onAdFullScreenContentClosed = [subject, afterClose = std::move(afterClose)] {
        Debug::log(subject + " full screen content closed.");
        if (afterClose) afterClose();
    };
    ad.onAdFullScreenContentFailed = [subject, afterFail = std::move(afterFail)](const AdError& e) {
        Debug::logError(subject + " failed to open full screen content with error : " + e.toString());
        if (afterFail) afterFail();
    };
}

} // namespace game::AdEventLog
