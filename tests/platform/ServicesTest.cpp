// Small platform services: the link opener's rule and the desktop share stand-in.
#include "platform/Engine.hpp"
#include "platform/Install.hpp"
#include "platform/Log.hpp"
#include "platform/Services.hpp"

#include <gtest/gtest.h>

namespace {
using namespace platform;

// Calls two platform services through their static entry points, each test under an engine of its
// own. A link first has to pass the opener's rule and then goes to the handler, which here records
// it and accepts.
TEST(UrlOpener, OpensHttpAndHttpsAddressesOnly) {
    Engine engine;
    std::vector<std::string> handed;
    UrlOpener::setHandler([&](const std::string& url) {
        handed.push_back(url);
        return true;
    });
    for (const char* good : {"https://example.com/app?id=1", "http://example.com"}) EXPECT_TRUE(UrlOpener::open(good)) << good;
    // The handler would accept these, so each refusal comes from the rule: another scheme, a
    // space, a line break or a missing colon.
    for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "https://example.com/a b",
                            "https://example.com/\n--flag", "HTTPS//example.com"})
        EXPECT_FALSE(UrlOpener::open(bad)) << bad;
    EXPECT_EQ(handed, (std::vector<std::string>{"https://example.com/app?id=1", "http://example.com"}));
}

TEST(AndroidBridge, ShareStandInCopiesTheTextToTheClipboard) {
    Engine engine;
    registerAndroidStandIns();
    AndroidJavaClass share("com.myplugin.test.ShareClass");
    ASSERT_TRUE(share.valid());
    auto instance = share.callStatic("instance");
    ASSERT_NE(instance, nullptr);
    instance->call("ShareOnClick", {"Haul timber with me!"});
    EXPECT_EQ(Clipboard::text(), "Haul timber with me!");
    EXPECT_FALSE(AndroidJavaClass("com.example.Missing").valid());
    // An unknown method gives null, not an error.
    EXPECT_EQ(share.callStatic("nothing"), nullptr);
}

} // namespace
