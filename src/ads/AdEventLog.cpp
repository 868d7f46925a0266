/*
 * Turns ad events into log lines and reward amounts into text. The two attach functions store
 * handlers in a banner view or full-screen ad, and these run later, when the event happens, so
 * they own copies of what they need. Most only log; for a full-screen ad, closing or failing to
 * open also passes control to the owner's callback.
 */
#include "ads/AdEventLog.hpp"

#include "platform/Log.hpp"

#include <cstdio>
#include <cstdlib>

namespace game::AdEventLog {
using namespace platform;

std::string text(const std::shared_ptr<const ResponseInfo>& info) { return info ? info->toString() : ""; }
std::string text(const std::shared_ptr<const LoadAdError>& error) { return error ? error->toString() : ""; }

namespace {
// The text of the value with the fewest digits after the point that reads back as the same
// number, in printf's fixed ('f') or scientific ('e') form.
std::string shortest(double value, char form, int most) {
    // Builds "%.*f" or "%.*e"; the star takes the number of digits from the argument list.
    char format[] = {'%', '.', '*', form, '\0'};
    // Enough for the longest fixed form: a sign, 309 digits, the point and 30 decimals.
    char buf[400];
    // For 2.5, no decimals reads back as 2 and one decimal matches. At the limit the text is
    // returned even if inexact, which also ends the loop for NaN, never equal to itself.
    for (int digits = 0;; ++digits) {
        std::snprintf(buf, sizeof buf, format, digits, value);
        if (digits == most || std::strtod(buf, nullptr) == value) return buf;
    }
}
} // namespace

// The shortest text that reads back as the same number, fixed or scientific (fixed on a tie).
std::string amount(double value) {
    // Seventeen decimals in scientific form always read back exactly, but thirty fixed ones may
    // not: 1e-40 becomes zeros. So 10 stays "10" rather than "1e+01", while 1e20 becomes "1e+20".
    const std::string fixed = shortest(value, 'f', 30), scientific = shortest(value, 'e', 17);
    const bool fixedExact = std::strtod(fixed.c_str(), nullptr) == value;
    return fixedExact && fixed.size() <= scientific.size() ? fixed : scientific;
}

void log(const std::string& line) { Debug::log(line); }
void logError(const std::string& line) { Debug::logError(line); }

namespace {
std::string paidLine(const std::string& subject, const AdValue& v) {
    return subject + " paid " + std::to_string(v.value) + " " + v.currencyCode + ".";
}
} // namespace

void listenToBannerEvents(const std::shared_ptr<BannerView>& view) {
    // The view stores this handler, so a shared pointer in it would keep the view alive for ever.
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
        // Calling an empty std::function throws, hence the test.
        if (afterClose) afterClose();
    };
    ad.onAdFullScreenContentFailed = [subject, afterFail = std::move(afterFail)](const AdError& e) {
        Debug::logError(subject + " failed to open full screen content with error : " + e.toString());
        if (afterFail) afterFail();
    };
}

} // namespace game::AdEventLog
