#pragma once
// Base class of every behaviour attached to a scene object. The engine calls the hooks in
// the frame order of the engine layer; a hook that a class does not override costs nothing
// per frame (the engine detects overrides when the component is added, so per-frame hooks
// must be public overrides).
#include "platform/Object.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class GameObject;
class Transform;

// What a contact or trigger callback is told about the other object.
struct Collision {
    GameObject* other = nullptr;
    const std::string* otherTag = nullptr;
    const std::string& tag() const;
};

enum Hook : unsigned {
    HookUpdate = 1u << 0,
    HookFixedUpdate = 1u << 1,
    HookGui = 1u << 2,
    HookLateUpdate = 1u << 3,
};

class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void onGui() {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onTriggerEnter(const Collision&) {}
    virtual void onDestroy() {}

    // Deferred call of a method registered under that name, after that many seconds of scaled
    // game time. Never cancelled; scheduling twice runs twice; dropped if this component is
    // destroyed first. An unregistered name is a programmer error (a failed check, in every build).
    // Takes no allocation: the name is looked up, not stored.
    void invoke(std::string_view method, float seconds);
    // Runs a registered method at once (button bindings, scripts). False when no such method.
    bool call(std::string_view method);
    bool call(std::string_view method, int argument);
    bool hasMethod(std::string_view method) const;
    int methodIndex(std::string_view method) const;
    void callIndex(int index);

protected:
    Component() = default;
    void registerMethod(std::string name, std::function<void()> fn);
    void registerMethod(std::string name, std::function<void(int)> fn);

private:
    friend class GameObject;
    friend class Engine;
    struct Method {
        std::string name;
        std::function<void()> plain;
        std::function<void(int)> withInt;
    };
    GameObject* owner_ = nullptr;
    std::vector<Method> methods_;
    unsigned hooks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; // onEnable delivered and not yet matched by onDisable
    bool destroyMarked_ = false;
    bool destroyNotified_ = false; // onDisable/onDestroy of the sweep delivered
};

template <class T>
constexpr unsigned hooksOf() {
    unsigned h = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), decltype(&Component::update)>) h |= HookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), decltype(&Component::fixedUpdate)>)
        h |= HookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onGui), decltype(&Component::onGui)>) h |= HookGui;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), decltype(&Component::lateUpdate)>)
        h |= HookLateUpdate;
    return h;
}

} // namespace platform
