/*
 * Ties components, a transform and tree links into one node that an engine manages. The object
 * owns its components, while parent and children are plain pointers that keep nothing alive. Its
 * own active flag combines with its ancestors' into activeInHierarchy, and the engine reaches the
 * private state as a friend. Component look-ups are linear searches by dynamic_cast, so asking for
 * a base class finds derived components too.
 */
#pragma once
// A scene object: name, tag, active flag, parent and children, transform and components.
#include "platform/Component.hpp"
#include "platform/Transform.hpp"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

class Engine;

class GameObject : public Object {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Reparent; keepWorld keeps the world position and rotation.
    void setParent(GameObject* newParent, bool keepWorld = false);
    GameObject* findChild(const std::string& childName) const; // direct or deeper, any state

    // The component is built first and attached afterwards, so T's constructor runs before the
    // owner is set. The returned pointer is borrowed; the object keeps ownership.
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        attach(std::move(owned), hooksOf<T>());
        return raw;
    }
    // Gives the first match in the order of adding, passing over components marked for destruction
    // that are still in the list.
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (!c->destroyMarked_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // Checks this object first, then each child's whole subtree in turn, inactive children
    // included.
    template <class T>
    T* getComponentInChildren() const {
        if (auto* t = getComponent<T>()) return t;
        for (auto* child : children_)
            if (auto* t = child->getComponentInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool keptAcrossLoads() const { return keep_; }
    bool destroyMarked() const { return destroyMarked_; }
    Engine& engine() const { return engine_; }

    // Static look-ups in the current engine (active objects only).
    static GameObject* find(const std::string& name);
    static GameObject* findWithTag(const std::string& tag);
    static std::vector<GameObject*> findAllWithTag(const std::string& tag);

private:
    friend class Engine;
    void attach(std::unique_ptr<Component> c, unsigned hooks);
    void refreshHierarchy(bool parentActive);

    // A reference, so the object stays with one engine for life.
    Engine& engine_;
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    // With activeSelf_ true under an inactive parent, activeInHierarchy_ is false.
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool keep_ = false;
    bool destroyMarked_ = false;
    bool destroyNotified_ = false;
    bool registered_ = false; // awake/enable delivery allowed (false while its scene is built)
};

} // namespace platform
