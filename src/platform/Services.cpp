/*
 * Static front ends over state held by the current Platform, so each call acts on whichever
 * Platform is current at that moment. Links and clipboard text are recorded first and then passed
 * to a handler if one is set. Java classes are looked up by name among the factories that
 * registerClass() stored.
 */
#include "platform/Services.hpp"

#include "platform/Log.hpp"
#include "platform/Platform.hpp"

namespace platform {
namespace {

BusyState& busy() { return Platform::current().busy; }
UrlState& urls() { return Platform::current().urls; }
ClipboardState& clip() { return Platform::current().clipboard; }
std::map<std::string, AndroidJavaClass::StaticMethod>& classes() { return Platform::current().javaClasses; }

} // namespace

void BusyIndicator::setStyle(Style s) { busy().style = s; }
void BusyIndicator::start() { busy().shown = true; }
void BusyIndicator::stop() { busy().shown = false; }
bool BusyIndicator::shown() { return busy().shown; }
BusyIndicator::Style BusyIndicator::style() { return busy().style; }

bool UrlOpener::allowed(const std::string& url) {
    auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
    if (!(starts("http://") || starts("https://"))) return false;
    // No control characters or spaces: they would change what the system handler is asked.
    for (unsigned char ch : url)
        if (ch <= 0x20 || ch == 0x7f) return false;
    return true;
}

bool UrlOpener::open(const std::string& url) {
    if (url.empty()) return false;
    if (!allowed(url)) {
        Debug::log("Not opening a link that is not an http or https address: " + url);
        return false;
    }
    // Recorded before the handler runs, so opened() also lists links the handler turned down, but
    // not those refused above.
    urls().opened.push_back(url);
    Debug::log("Opening link " + url);
    // Without a handler the link counts as opened.
    return urls().handler ? urls().handler(url) : true;
}

void UrlOpener::setHandler(std::function<bool(const std::string&)> h) { urls().handler = std::move(h); }
const std::vector<std::string>& UrlOpener::opened() { return urls().opened; }

void Clipboard::setText(const std::string& text) {
    clip().text = text;
    // text() returns the copy stored above and does not ask the handler.
    if (clip().handler) clip().handler(text);
}
std::string Clipboard::text() { return clip().text; }
void Clipboard::setHandler(std::function<void(const std::string&)> h) { clip().handler = std::move(h); }

AndroidJavaClass::AndroidJavaClass(const std::string& className) : name_(className) {
    // The factory is copied here, so registering the class later does not reach objects already
    // constructed. An unknown name leaves factory_ empty, and valid() is then false.
    auto it = classes().find(className);
    if (it != classes().end()) factory_ = it->second;
}

std::shared_ptr<AndroidJavaObject> AndroidJavaClass::callStatic(const std::string& method) const {
    return factory_ ? factory_(method) : nullptr;
}

void AndroidJavaClass::registerClass(const std::string& className, StaticMethod staticCall) {
    classes()[className] = std::move(staticCall);
}

} // namespace platform
