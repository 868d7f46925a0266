#pragma once
// Base of everything the scene owns, and the handle type that notices when its target is gone.
#include "platform/Assert.hpp"

#include <memory>
#include <string>

namespace platform {

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    std::weak_ptr<void> aliveToken() const { return alive_; }
    bool isAlive() const { return alive_ != nullptr; }

protected:
    // Called by the engine when the object is swept at the end of a frame: every Ref to it
    // turns invalid at that moment, before the memory is released.
    void expire() { alive_.reset(); }
    friend class Engine;

private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// A reference to a scene object or component that knows when its target has been destroyed
// (for example by a scene load). Never dangles: get() returns nullptr once the target is gone,
// and -> or * on an empty or stale Ref is a failed check in every build, never a freed pointer.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) alive_ = target->aliveToken();
    }
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    bool valid() const { return ptr_ != nullptr && !alive_.expired(); }
    explicit operator bool() const { return valid(); }
    T* get() const { return valid() ? ptr_ : nullptr; }
    T* operator->() const {
        TH_ASSERT(ptr_ != nullptr, "Ref used while empty (never set, or reset); test valid() or use get() first");
        TH_ASSERT(!alive_.expired(), "Ref used after its target was destroyed; test valid() or use get() first");
        return ptr_;
    }
    T& operator*() const { return *operator->(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    void reset() { *this = Ref(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<void> alive_;
};

} // namespace platform
