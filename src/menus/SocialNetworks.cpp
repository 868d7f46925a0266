/*
 * Each share looks the plug-in up afresh and holds both handles in statics, which resetStatics()
 * drops.
 */
#include "menus/SocialNetworks.hpp"

#include "platform/Log.hpp"

namespace game {
using namespace platform;

std::shared_ptr<AndroidJavaClass> SocialNetworks::pluginClass;
std::shared_ptr<AndroidJavaObject> SocialNetworks::jObject;

void SocialNetworks::resetStatics() {
    pluginClass.reset();
    jObject.reset();
}

void SocialNetworks::ShareURL(const std::string& title, const std::string& url) {
    pluginClass = std::make_shared<AndroidJavaClass>(ShareClassName);
    // Null when the class hands out no object; the call below would then dereference null.
    jObject = pluginClass->callStatic("instance");
    if (!jObject) {
        // A build without the plug-in: nothing to share through.
        Debug::logError(std::string("Share plug-in ") + ShareClassName + " is not available");
        return;
    }
    // Title "A" and url "B" go out as the single text "A\nB".
    jObject->call("ShareOnClick", {title + "\n" + url});
}

} // namespace game
