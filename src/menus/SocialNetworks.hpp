#pragma once
// Sharing through the app's share plug-in ("com.myplugin.test.ShareClass"): its static
// "instance" hands out the plug-in object, whose "ShareOnClick" offers one text to the
// platform's share sheet (on desktop the stand-in copies it to the clipboard).
#include "platform/Services.hpp"

#include <memory>
#include <string>

namespace game {

class SocialNetworks {
public:
    static constexpr const char* ShareClassName = "com.myplugin.test.ShareClass";

    // The plug-in class and object, made anew on every share; null before the first one.
    static std::shared_ptr<platform::AndroidJavaClass> pluginClass;
    static std::shared_ptr<platform::AndroidJavaObject> jObject;
    static void resetStatics();

    // Shares "title\nurl".
    static void ShareURL(const std::string& title, const std::string& url);
};

} // namespace game
