/*
 * Sets up the simulated ad network from a KEY=VALUE,KEY=VALUE text and adds a script command that
 * closes the ad on screen. Settings are parsed into a local copy and handed over only when the
 * whole text is valid, so an error leaves the engine and the caller's settings as they were.
 */
#include "platform/Install.hpp"
#include "platform/ScriptHooks.hpp"
#include "platform/ads/SimulatedAdNetwork.hpp"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace platform {

namespace {
// A plain decimal number, the whole text: digits, a point, an exponent, a leading minus
// (the game never changes the C locale).
bool parseNumber(const std::string& text, double& out) {
    // The character filter keeps out "inf", "nan", hex and spaces, which strtod would accept. The
    // end test below then rejects "1-2", where strtod stops early, and isfinite rejects "1e999".
    if (text.empty() || text[0] == '+' || text.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

bool setOne(AdNetworkSettings& s, const std::string& key, const std::string& value, std::string& error) {
    double v = 0;
    if (!parseNumber(value, v)) {
        error = "'" + key + "' needs a number, not '" + value + "'";
        return false;
    }
    auto range = [&](bool ok, const char* what) {
        if (!ok) error = "'" + key + "' must be " + what + ", not " + value;
        return ok;
    };
    // The comma expression stores the value only after the range test passed and makes the result
    // true, even when the value stored is 0.
    if (key == "fill") return range(v >= 0 && v <= 1, "between 0 and 1") && ((s.fill = v), true);
    if (key == "latency") return range(v >= 0, "0 seconds or more") && ((s.latency = v), true);
    if (key == "fail-open") return range(v >= 0 && v <= 1, "between 0 and 1") && ((s.failOpen = v), true);
    if (key == "duration") return range(v > 0, "more than 0 seconds") && ((s.duration = v), true);
    if (key == "autoclose") return range(v == 0 || v == 1, "0 or 1") && ((s.autoclose = v == 1), true);
    error = "unknown setting '" + key + "' (fill, latency, fail-open, duration, autoclose)";
    return false;
}

void registerCloseAd() {
    ScriptCommand closeAd;
    closeAd.name = "close-ad";
    // Finds the network when the command runs, not when it is registered. An empty string means
    // the tap was sent.
    closeAd.run = [](const std::vector<std::string>&) -> std::string {
        auto* net = SimulatedAdNetwork::current();
        if (!net || !net->tapCloseButton()) return "no full-screen ad is on screen";
        return "";
    };
    ScriptHooks::add(std::move(closeAd));
}
} // namespace

bool parseAdSettings(const std::string& text, bool headless, AdNetworkSettings& out, std::string& error) {
    AdNetworkSettings s;
    // Without a screen nobody can press the button, so ads close by themselves unless the text
    // says autoclose=0.
    s.autoclose = headless;
    std::stringstream items(text);
    for (std::string item; std::getline(items, item, ',');) {
        const auto eq = item.find('=');
        if (eq == std::string::npos || eq == 0) {
            error = "'" + item + "' is not KEY=VALUE";
            return false;
        }
        if (!setOne(s, item.substr(0, eq), item.substr(eq + 1), error)) return false;
    }
    // getline yields no empty item after a final comma, so "fill=1," would pass the loop
    // unnoticed. An empty item elsewhere fails there as not KEY=VALUE.
    if (!text.empty() && text.back() == ',') {
        error = "empty setting after the last ','";
        return false;
    }
    out = s;
    return true;
}

bool installAds(Engine& engine, const std::string& settings, bool headless, std::string& error) {
    AdNetworkSettings s;
    if (!parseAdSettings(settings, headless, s, error)) return false;
    // A network that already exists keeps its banners and queued deliveries and takes just the new
    // settings.
    if (auto* net = engine.system<SimulatedAdNetwork>()) {
        net->settings = s;
    } else {
        engine.addSystem(std::make_unique<SimulatedAdNetwork>(engine, s));
    }
    registerCloseAd();
    return true;
}

} // namespace platform
