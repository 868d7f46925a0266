#pragma once
// Small platform services: busy indicator, URL opener, clipboard and the bridge to Android
// classes. Desktop implementations live in src/platform; the window shell can replace the
// URL and clipboard hooks with SDL's.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The device's busy indicator (a spinner drawn above everything; survives scene loads).
class BusyIndicator {
public:
    enum class Style { Small, Large };
    static void setStyle(Style s);
    static void start();
    static void stop();
    static bool shown();
    static Style style();
};

// Opens http and https addresses with the system's handler; anything else (including the
// empty text) opens nothing. Every request is logged for tests.
class UrlOpener {
public:
    static bool open(const std::string& url); // true when handed to the system
    static void setHandler(std::function<bool(const std::string&)> h);
    static const std::vector<std::string>& opened();
    static bool allowed(const std::string& url);
};

class Clipboard {
public:
    static void setText(const std::string& text);
    static std::string text();
    static void setHandler(std::function<void(const std::string&)> h);
};

// The bridge to the app's Android classes. On desktop, classes are stand-ins registered by
// name; "com.myplugin.test.ShareClass" copies the shared text to the clipboard.
class AndroidJavaObject {
public:
    virtual ~AndroidJavaObject() = default;
    virtual void call(const std::string& method, const std::vector<std::string>& args) = 0;
};

class AndroidJavaClass {
public:
    explicit AndroidJavaClass(const std::string& className);
    bool valid() const { return static_cast<bool>(factory_); }
    // Static method returning an object (e.g. "instance"); nullptr when unknown.
    std::shared_ptr<AndroidJavaObject> callStatic(const std::string& method) const;
    const std::string& className() const { return name_; }

    using StaticMethod = std::function<std::shared_ptr<AndroidJavaObject>(const std::string&)>;
    static void registerClass(const std::string& className, StaticMethod staticCall);

private:
    std::string name_;
    StaticMethod factory_;
};

} // namespace platform
