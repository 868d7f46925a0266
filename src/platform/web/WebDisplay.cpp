// The browser's display: the SDL window on the page's canvas (SDL sizes it to the canvas's
// CSS box times the device pixel ratio and follows every resize), with what only the page
// knows added: the tilt from the device-orientation events, and the share plug-in handed to
// the browser's share sheet (or its clipboard). The page itself asks for fullscreen and the
// landscape lock on the first tap and starts the audio there (web/index.html).
#include "platform/Display.hpp"

#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "platform/Services.hpp"
#include "platform/sdl/SdlDisplay.hpp"
#include "platform/sdl/SdlInput.hpp"

#include <emscripten.h>

#include <cmath>

namespace platform {
namespace {

// The latest device orientation the page saw: beta (front to back) and gamma (left to right)
// in degrees, the screen's turn (0, 90, 180, 270) and a count that moves with each event.
EM_JS(int, webOrientation, (double* beta, double* gamma, int* screenAngle), {
    const o = Module.thOrientation;
    if (!o) return 0;
    HEAPF64[beta >> 3] = o.beta;
    HEAPF64[gamma >> 3] = o.gamma;
    HEAP32[screenAngle >> 2] = o.angle;
    return o.count;
});

EM_JS(int, webShare, (const char* text), {
    return Module.thShare(UTF8ToString(text));
});

EM_JS(void, webCopy, (const char* text), {
    Module.thCopy(UTF8ToString(text));
});

SDL_DisplayOrientation orientationOf(int screenAngle) {
    switch (((screenAngle % 360) + 360) % 360) {
    case 90: return SDL_ORIENTATION_LANDSCAPE; // turned left: the device's right edge is up
    case 270: return SDL_ORIENTATION_LANDSCAPE_FLIPPED;
    case 180: return SDL_ORIENTATION_PORTRAIT_FLIPPED;
    default: return SDL_ORIENTATION_PORTRAIT;
    }
}

// The share plug-in in the browser: the share sheet where there is one, else the clipboard.
class WebShare : public AndroidJavaObject {
public:
    void call(const std::string& method, const std::vector<std::string>& args) override {
        if (method != "ShareOnClick" || args.size() != 1) {
            Debug::logError("ShareClass has no method " + method + " taking " + std::to_string(args.size()) +
                            " text(s)");
            return;
        }
        if (webShare(args[0].c_str())) Debug::log("Share text handed to the browser's share sheet");
        else Debug::log("Share text copied to the clipboard");
    }
};

class WebDisplay : public Display {
public:
    explicit WebDisplay(std::unique_ptr<Display> window) : window_(std::move(window)) {}

    bool pumpEvents(Engine& engine) override {
        feedTilt(engine);
        return window_->pumpEvents(engine);
    }
    bool screenshot(const std::string& path, std::string& error) override { return window_->screenshot(path, error); }
    std::optional<RenderCounters> counters() const override { return window_->counters(); }
    bool suspended() const override { return window_->suspended(); }
    void resize(int width, int height) override { window_->resize(width, height); }
    void simulateFocus(bool focused) override { window_->simulateFocus(focused); }

private:
    // Device orientation as the accelerometer would read it at rest: +1 g away from the
    // ground, in the device's natural axes, then turned for the screen as on a phone.
    void feedTilt(Engine& engine) {
        double beta = 0, gamma = 0;
        int angle = 0;
        const int count = webOrientation(&beta, &gamma, &angle);
        if (count == lastOrientation_) return;
        lastOrientation_ = count;
        const double b = beta * M_PI / 180.0, g = gamma * M_PI / 180.0;
        const glm::vec3 ms2 = float(SDL_STANDARD_GRAVITY) *
                              glm::vec3(-std::sin(g) * std::cos(b), std::sin(b), std::cos(b) * std::cos(g));
        engine.input().injectTilt(SdlInput::tiltOnScreen(ms2, orientationOf(angle)));
    }

    std::unique_ptr<Display> window_;
    int lastOrientation_ = 0;
};

} // namespace

std::unique_ptr<Display> createDisplay(Engine& engine, const DisplayOptions& options, std::string& error) {
    auto window = createSdlDisplay(engine, options, error);
    if (!window) return nullptr;
    Clipboard::setHandler([](const std::string& text) { webCopy(text.c_str()); });
    AndroidJavaClass::registerClass("com.myplugin.test.ShareClass",
                                    [](const std::string& method) -> std::shared_ptr<AndroidJavaObject> {
                                        if (method != "instance") return nullptr;
                                        static auto shared = std::make_shared<WebShare>();
                                        return shared;
                                    });
    return std::make_unique<WebDisplay>(std::move(window));
}

} // namespace platform
