/*
 * Drives SocialNetworks::ShareURL against factories registered under ShareClassName, which take
 * the place of the Java plug-in class. A test registers its factory first and shares afterwards,
 * then reads either what the plug-in object recorded or what reached the clipboard and the log.
 * The handles pluginClass and jObject are static, so they can be read after the call and carry
 * over from one share to the next.
 */
#include "menus/SocialNetworks.hpp"
#include "support/TestWorld.hpp"

#include "platform/Install.hpp"
#include "platform/Log.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;
using namespace game;

namespace {

// Records what the plug-in object is asked to do.
struct RecordingPlugIn : AndroidJavaObject {
    std::vector<std::pair<std::string, std::vector<std::string>>> calls;
    void call(const std::string& method, const std::vector<std::string>& args) override { calls.emplace_back(method, args); }
};

TEST(SocialNetworks, ShareMakesFreshHandlesAndSendsOneTextWithOneLineFeed) {
    testing_support::TestWorld w;
    auto plugIn = std::make_shared<RecordingPlugIn>();
    int instanceCalls = 0;
    // Answers only to the method name "instance". A look-up under another name gets null, so no
    // call would be recorded and the size check below would fail.
    AndroidJavaClass::registerClass(SocialNetworks::ShareClassName, [&](const std::string& method) -> std::shared_ptr<AndroidJavaObject> {
        if (method != "instance") return nullptr;
        ++instanceCalls;
        return plugIn;
    });

    SocialNetworks::ShareURL("Timber Haul", "https://example.org/x");
    // Copied before the second share replaces the static, so that the two class handles can be
    // compared.
    auto firstClass = SocialNetworks::pluginClass;
    SocialNetworks::ShareURL("Timber Haul", "https://example.org/x");

    EXPECT_EQ(instanceCalls, 2);
    EXPECT_NE(SocialNetworks::pluginClass, firstClass) << "a new class handle on every share";
    EXPECT_EQ(SocialNetworks::pluginClass->className(), "com.myplugin.test.ShareClass");
    EXPECT_EQ(SocialNetworks::jObject, plugIn);
    // A fatal check, because the lines below index calls[0] and must not run on an empty list.
    ASSERT_EQ(plugIn->calls.size(), 2u);
    EXPECT_EQ(plugIn->calls[0].first, "ShareOnClick");
    ASSERT_EQ(plugIn->calls[0].second.size(), 1u);
    const std::string& text = plugIn->calls[0].second[0];
    EXPECT_EQ(text, "Timber Haul\nhttps://example.org/x");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

TEST(SocialNetworks, DesktopStandInCopiesToTheClipboardAndLogs) {
    testing_support::TestWorld w;
    registerAndroidStandIns();
    SocialNetworks::ShareURL("Title", "https://example.org/y");
    EXPECT_EQ(Clipboard::text(), "Title\nhttps://example.org/y");
    EXPECT_TRUE(w.logged("Share text copied to the clipboard"));
}

TEST(SocialNetworks, MissingPlugInIsAnErrorLineNotACrash) {
    testing_support::TestWorld w;
    AndroidJavaClass::registerClass(SocialNetworks::ShareClassName, [](const std::string&) { return nullptr; });
    SocialNetworks::ShareURL("Title", "https://example.org/z");
    // An earlier test in the same process may have left an object in this static, so null also
    // shows that a failed look-up does not keep the old one.
    EXPECT_EQ(SocialNetworks::jObject, nullptr);
    EXPECT_TRUE(w.logged("is not available"));
}

} // namespace
