/*
 * Keeps a component's enabled flag and its table of named methods, and runs those methods at once
 * or later. registerMethod fills the table; call looks a name up and runs the method directly,
 * while invoke turns the name into an index and hands it to the engine, which comes back through
 * callIndex once the delay is over. Changes of the flag are stored here and passed to the engine,
 * which delivers the callbacks.
 */
#include "platform/Component.hpp"

#include "platform/Assert.hpp"
#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"

namespace platform {

const std::string& Collision::tag() const {
    static const std::string none;
    return otherTag ? *otherTag : none;
}

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name; }

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy() && !destroyMarked_;
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // The flag is set first because componentEnabledChanged reads it again after awake().
    if (owner_) owner_->engine().componentEnabledChanged(*this, on);
}

void Component::registerMethod(std::string name, std::function<void()> fn) {
    methods_.push_back(Method{std::move(name), std::move(fn), nullptr});
}

void Component::registerMethod(std::string name, std::function<void(int)> fn) {
    methods_.push_back(Method{std::move(name), nullptr, std::move(fn)});
}

int Component::methodIndex(std::string_view method) const {
    // The first match wins, so a second registration under the same name is not reached by name.
    for (std::size_t i = 0; i < methods_.size(); ++i)
        if (methods_[i].name == method) return int(i);
    return -1;
}

bool Component::hasMethod(std::string_view method) const { return methodIndex(method) >= 0; }

void Component::invoke(std::string_view method, float seconds) {
    const int index = methodIndex(method);
    TH_ASSERT(index >= 0 && methods_[index].plain,
              "invoke(\"" + std::string(method) + "\") on '" + name() +
                  "': no method of that name taking no argument is registered; registerMethod(\"" +
                  std::string(method) + "\", ...) it in the component's constructor");
    owner_->engine().schedule(*this, index, seconds);
}

void Component::callIndex(int index) {
    if (index >= 0 && index < int(methods_.size()) && methods_[index].plain) methods_[index].plain();
}

bool Component::call(std::string_view method) {
    const int index = methodIndex(method);
    if (index < 0) return false;
    // A method registered with an int runs too, and is given 0.
    if (methods_[index].plain) methods_[index].plain();
    else methods_[index].withInt(0);
    return true;
}

bool Component::call(std::string_view method, int argument) {
    const int index = methodIndex(method);
    if (index < 0) return false;
    // For a method that takes no argument, the argument is dropped.
    if (methods_[index].withInt) methods_[index].withInt(argument);
    else methods_[index].plain();
    return true;
}

} // namespace platform
