/*
 * Registers a desktop replacement under the share plug-in's class name, so that code asking for
 * that class by name gets an object whose one method fills the clipboard.
 */
#include "platform/Install.hpp"
#include "platform/Log.hpp"
#include "platform/Services.hpp"

namespace platform {
namespace {

// Desktop stand-in for the app's share plug-in: the text goes to the clipboard.
class ShareStandIn : public AndroidJavaObject {
public:
    void call(const std::string& method, const std::vector<std::string>& args) override {
        // The name and the argument count must both match; anything else is logged and leaves the
        // clipboard alone.
        if (method != "ShareOnClick" || args.size() != 1) {
            Debug::logError("ShareClass has no method " + method + " taking " + std::to_string(args.size()) +
                            " text(s)");
            return;
        }
        Clipboard::setText(args[0]);
        Debug::log("Share text copied to the clipboard");
    }
};

} // namespace

void registerAndroidStandIns() {
    AndroidJavaClass::registerClass("com.myplugin.test.ShareClass",
                                    [](const std::string& method) -> std::shared_ptr<AndroidJavaObject> {
                                        if (method != "instance") return nullptr;
                                        // Made on the first request and kept, so every "instance"
                                        // call returns the same object.
                                        static auto shared = std::make_shared<ShareStandIn>();
                                        return shared;
                                    });
}

} // namespace platform
