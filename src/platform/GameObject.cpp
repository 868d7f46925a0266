/*
 * Keeps the object tree and each object's effective active state in step. A change of the own flag
 * or of the parent ends in refreshHierarchy, which works out the new state, tells the engine if it
 * changed and carries on down the children. Components are stored here first and then registered
 * with the engine.
 */
#include "platform/GameObject.hpp"

#include "platform/Assert.hpp"
#include "platform/Engine.hpp"

#include <algorithm>

namespace platform {

GameObject::GameObject(Engine& engine, std::string n) : name(std::move(n)), engine_(engine), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    refreshHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

// The new state is stored before the engine is told, so its callbacks already see it. Switching an
// object on under an inactive parent leaves it inactive and triggers no call.
void GameObject::refreshHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    const bool was = activeInHierarchy_;
    activeInHierarchy_ = now;
    if (now && !was) engine_.objectActivated(*this);
    if (!now && was) engine_.objectDeactivated(*this);
    // Children may be added by the callbacks above; walk a copy.
    auto kids = children_;
    for (auto* child : kids) child->refreshHierarchy(activeInHierarchy_);
}

void GameObject::setParent(GameObject* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    for (const GameObject* up = newParent; up; up = up->parent_)
        TH_ASSERT(up != this, "setParent would make '" + name + "' its own ancestor (parent '" + newParent->name +
                                  "'); detach the new parent from under it first");
    // Read the world pose before relinking, while it still depends on the old parent.
    glm::vec3 wp = transform_.position();
    glm::quat wr = transform_.rotation();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        transform_.setPosition(wp);
        transform_.setRotation(wr);
    }
    // An active object moved under an inactive parent is deactivated here.
    refreshHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

// Depth first: a match below the first child wins over a second direct child of that name.
GameObject* GameObject::findChild(const std::string& childName) const {
    for (auto* c : children_) {
        if (c->name == childName) return c;
        if (auto* deeper = c->findChild(childName)) return deeper;
    }
    return nullptr;
}

void GameObject::attach(std::unique_ptr<Component> c, unsigned hooks) {
    Component* raw = c.get();
    raw->owner_ = this;
    raw->hooks_ = hooks;
    components_.push_back(std::move(c));
    // Register last, once owner and hooks are set and the list owns the component.
    engine_.registerComponent(raw, hooks);
}

GameObject* GameObject::find(const std::string& n) { return Engine::current().find(n); }
GameObject* GameObject::findWithTag(const std::string& t) { return Engine::current().findWithTag(t); }
std::vector<GameObject*> GameObject::findAllWithTag(const std::string& t) {
    return Engine::current().findAllWithTag(t);
}

} // namespace platform
