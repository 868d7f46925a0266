/*
 * Runs the game loop and owns the scene objects from their creation to their end. A normal frame
 * advances the clocks, reads input, runs the component hooks, draws, then sweeps destroyed objects
 * and applies a pending scene load, so hooks and drawing do not lose an object halfway through. A
 * suspended frame skips the hooks, the sweep and the load. Destroying has two phases: destroy()
 * marks, and the sweep notifies, unlinks and frees. The per-hook lists hold raw component
 * pointers, so the sweep has to clean them before it frees anything.
 */
#include "platform/Engine.hpp"

#include "platform/Assert.hpp"
#include "platform/Gui.hpp"
#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "platform/Platform.hpp"
#include "platform/PrefStore.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform {

Engine* Engine::current_ = nullptr;

namespace {
double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

Engine::Engine()
    : platform_(std::make_unique<Platform>()), input_(std::make_unique<Input>()), gui_(std::make_unique<Gui>()) {
    current_ = this;
    updaters_.reserve(1024);
    deferred_.reserve(256);
    dueScratch_.reserve(256);
}

Engine::~Engine() {
    // shutDown() fails its check when called twice, so an engine that was shut down by hand must
    // skip it here.
    if (!shutDown_) shutDown();
    if (current_ == this) current_ = nullptr;
}

bool Engine::shutDown() {
    TH_ASSERT(!shutDown_, "the engine was shut down already");
    shutDown_ = true;
    // Objects go first (their components may still talk to systems), then the systems.
    // Components hear onDisable and onDestroy as at a scene unload; objects made meanwhile
    // are swept with the rest.
    current_ = this;
    // Marking sets flags and runs no component code, so objects_ cannot grow under this loop.
    for (auto& o : objects_)
        if (!o->destroyMarked_) markDestroy(*o);
    notifyDestroyed();
    // Everything is expired before the first object is freed, so no destructor runs while others
    // still count as alive.
    for (auto& o : objects_) {
        o->expire();
        for (auto& c : o->components_) c->expire();
    }
    objects_.clear();
    systems_.clear();
    // What components wrote while they were destroyed is saved with the rest.
    return PrefStore::close();
}

Engine& Engine::current() {
    TH_ASSERT(current_ != nullptr, "no engine is running; create a platform::Engine first");
    return *current_;
}

bool Engine::hasCurrent() { return current_ != nullptr; }

GameObject* Engine::createObject(const std::string& name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, name));
    GameObject* o = objects_.back().get();
    // Objects made while a scene builds stay unregistered, which holds back their awake() until
    // build() has the whole scene in place.
    o->registered_ = !building_;
    if (parent) {
        o->setParent(parent);
        if (parent->destroyMarked_) markDestroy(*o); // goes with its parent
    }
    return o;
}

// Flags the object, its components and its whole subtree; nothing is freed or told yet. The early
// return relies on the children of a marked object being marked as well, which createObject keeps
// true for a child created late.
void Engine::markDestroy(GameObject& object) {
    if (object.destroyMarked_) return;
    object.destroyMarked_ = true;
    for (auto& c : object.components_) c->destroyMarked_ = true;
    for (auto* child : object.children_) markDestroy(*child);
    anyDestroyMarked_ = true;
}

void Engine::destroy(GameObject* object) {
    if (object) markDestroy(*object);
}

void Engine::destroy(Component* component) {
    if (!component || component->destroyMarked_) return;
    component->destroyMarked_ = true;
    anyDestroyMarked_ = true;
}

void Engine::dontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // A scene change tests keep_ on root objects alone, so keeping a child means keeping the whole
    // tree it belongs to.
    GameObject* root = object;
    while (root->parent_) root = root->parent_;
    root->keep_ = true;
}

// Returns the first match in order of creation, skipping inactive objects; findAny accepts those
// too.
GameObject* Engine::find(const std::string& name) const {
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyMarked_ && o->name == name) return o.get();
    return nullptr;
}

GameObject* Engine::findAny(const std::string& name) const {
    for (auto& o : objects_)
        if (!o->destroyMarked_ && o->name == name) return o.get();
    return nullptr;
}

GameObject* Engine::findWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyMarked_ && o->tag == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> Engine::findAllWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyMarked_ && o->tag == tag) out.push_back(o.get());
    return out;
}

// ---- lifecycle ----

void Engine::registerComponent(Component* c, unsigned hooks) {
    // The lists take the component whatever the state of its object; runsThisFrame decides at each
    // call whether the hook runs.
    if (hooks & HookUpdate) updaters_.push_back(c);
    if (hooks & HookFixedUpdate) fixedUpdaters_.push_back(c);
    if (hooks & HookGui) guiUsers_.push_back(c);
    if (hooks & HookLateUpdate) lateUpdaters_.push_back(c);
    GameObject& o = *c->owner_;
    if (o.destroyMarked_) {
        c->destroyMarked_ = true; // added to an object on its way out: goes with it, unheard
        return;
    }
    // On a live, active object awake() and onEnable() run right here, before the call that adds
    // the component returns. Otherwise deliverAwakeAndEnable does it, at the end of the build or
    // on activation.
    if (o.registered_ && o.activeInHierarchy_) {
        c->awoken_ = true;
        c->awake();
        // awake() may have disabled the component, deactivated the object or destroyed either, so
        // all of it is tested again.
        if (c->enabled_ && o.activeInHierarchy_ && !c->destroyMarked_) enableComponent(*c);
    }
}

void Engine::enableComponent(Component& c) {
    if (c.enabledCalled_) return;
    // Set before the callback, so that a component disabling itself inside onEnable() still gets
    // its onDisable().
    c.enabledCalled_ = true;
    c.onEnable();
    // A component switched off and on again before its start is queued twice; runStarts passes
    // over the second entry because started_ is set by then.
    if (!c.started_) startQueue_.push_back(&c);
}

void Engine::disableComponent(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    c.onDisable();
}

void Engine::deliverAwakeAndEnable(GameObject& object) {
    // Index loop: awake() may add components to this object.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        // Components are held by pointer, so this reference stays good when awake() makes the
        // vector grow.
        Component& c = *object.components_[i];
        // If one awake() deactivates the object, the remaining components are left for its next
        // activation.
        if (c.destroyMarked_ || !object.activeInHierarchy_) continue;
        if (!c.awoken_) {
            c.awoken_ = true;
            c.awake();
        }
        if (c.enabled_ && object.activeInHierarchy_ && !c.destroyMarked_) enableComponent(c);
    }
}

void Engine::objectActivated(GameObject& object) {
    // During a build this does nothing: build() delivers the callbacks itself once every object is
    // registered.
    if (object.registered_) deliverAwakeAndEnable(object);
}

void Engine::objectDeactivated(GameObject& object) {
    for (auto& c : object.components_) disableComponent(*c);
}

void Engine::componentEnabledChanged(Component& c, bool on) {
    GameObject& o = *c.owner_;
    // Here the changed flag is enough, as deliverAwakeAndEnable reads it when the object is
    // activated or the build ends.
    if (!o.registered_ || !o.activeInHierarchy_) return;
    if (on) {
        // A component can be enabled by a sibling's awake() before its own turn has come; it must
        // still awake before onEnable().
        if (!c.awoken_) {
            c.awoken_ = true;
            c.awake();
        }
        // Read again, since awake() may have switched the component off.
        if (c.enabled_) enableComponent(c);
    } else {
        disableComponent(c);
    }
}

void Engine::runStarts() {
    // start() may enable further components; they are appended and handled in this loop.
    // A component disabled before its start leaves the queue; enabling it queues it again.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (c->started_ || !c->isActiveAndEnabled()) continue;
        // Set before start(), so that being disabled and enabled inside it does not queue the
        // component again.
        c->started_ = true;
        c->start();
    }
    startQueue_.clear();
}

void Engine::runFixedSteps() {
    fixedAccumulator_ += deltaTime_;
    const double start = nowMs();
    int guard = 0;
    // Runs as many whole steps as the saved-up time holds, 64 at most. With a step of 0.02 and
    // 0.05 saved up, two steps run and 0.01 is carried to the next frame. The small tolerance lets
    // a sum that rounding left just short of a step count as one.
    while (fixedAccumulator_ + 1e-7 >= fixedDeltaTime && guard++ < 64) {
        fixedAccumulator_ -= fixedDeltaTime;
        inFixed_ = true;
        // The count is taken once and the list is read by index: fixedUpdate() may register
        // components, which moves the list's storage, and the newcomers wait for a later step.
        const std::size_t n = fixedUpdaters_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = fixedUpdaters_[i];
            if (runsThisFrame(*c)) c->fixedUpdate();
        }
        for (auto& s : systems_) s->fixedStep(fixedDeltaTime);
        inFixed_ = false;
    }
    // A machine too slow to keep up drops the backlog instead of spiralling.
    if (fixedAccumulator_ >= fixedDeltaTime) fixedAccumulator_ = 0;
    lastTimings.physicsMs = nowMs() - start;
}

bool Engine::runsThisFrame(const Component& c) {
    // enabledCalled_ is set exactly while the component is enabled on an active object.
    return c.started_ && c.enabledCalled_ && !c.destroyMarked_;
}

void Engine::runUpdates() {
    // Entries leave this list in the sweep, after all hooks have run, so the indices hold even
    // when update() destroys components.
    const std::size_t n = updaters_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = updaters_[i];
        if (runsThisFrame(*c)) c->update();
    }
}

void Engine::runLateUpdates() {
    const std::size_t n = lateUpdaters_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = lateUpdaters_[i];
        if (runsThisFrame(*c)) c->lateUpdate();
    }
    for (auto& s : systems_) s->lateUpdate(deltaTime_);
}

void Engine::schedule(Component& target, int methodIndex, float seconds) {
    // The due time is absolute on the scaled clock, so a pause or slow motion delays the call. The
    // running number keeps calls with equal due times in the order they were scheduled.
    deferred_.push_back(Deferred{Ref<Component>(&target), methodIndex, gameTime_ + double(seconds), deferredOrder_++});
}

void Engine::runDeferred() {
    dueScratch_.clear();
    for (std::size_t i = 0; i < deferred_.size();) {
        // Due calls are moved out before any of them runs, so a callback may schedule more while
        // the calls run; even one with a delay of zero waits for the next frame.
        if (deferred_[i].due <= gameTime_ + 1e-9) {
            dueScratch_.push_back(std::move(deferred_[i]));
            // The last entry fills the gap, so i stays put to test the entry that has just moved
            // in.
            deferred_[i] = std::move(deferred_.back());
            deferred_.pop_back();
        } else {
            ++i;
        }
    }
    if (dueScratch_.empty()) return;
    // Removal by swapping shuffles the list, so the order is restored here: calls due at 2.0
    // (order 7), 1.5 (order 9) and 2.0 (order 3) run as 9, 3, 7.
    std::sort(dueScratch_.begin(), dueScratch_.end(), [](const Deferred& a, const Deferred& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& d : dueScratch_) {
        Component* c = d.target.get();
        // Checked just before each call, because an earlier callback in this batch may have
        // destroyed the target.
        if (c && !c->destroyMarked_) c->callIndex(d.method);
    }
    dueScratch_.clear();
}

void Engine::runGuiPasses() {
    if (!guiEnabled_) return;
    // onGui() runs once per pass, so a counter raised in it goes up by two in a normal frame.
    for (GuiPass pass : {GuiPass::Layout, GuiPass::Repaint}) {
        gui_->beginPass(pass);
        const std::size_t n = guiUsers_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = guiUsers_[i];
            if (runsThisFrame(*c)) c->onGui();
        }
        gui_->endPass();
    }
}

void Engine::notifyDestroyed() {
    // Callbacks first, while every object still exists. An onDestroy may destroy more; those
    // are told in the next round and go in the same sweep.
    while (anyDestroyMarked_) {
        // Cleared before the scan, so that a mark made by a callback sets it again and brings
        // another round. The loop ends after a round that marks nothing new.
        anyDestroyMarked_ = false;
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            GameObject& o = *objects_[i];
            // Read before the callbacks. An object first marked by one of its own components'
            // onDestroy() is reported to the systems in the next round, which also reaches the
            // components already passed.
            const bool objectNew = o.destroyMarked_ && !o.destroyNotified_;
            for (std::size_t k = 0; k < o.components_.size(); ++k) {
                Component& c = *o.components_[k];
                if (!c.destroyMarked_ || c.destroyNotified_) continue;
                c.destroyNotified_ = true;
                // onDisable() comes before onDestroy(), and is sent just to components whose
                // onEnable() was delivered.
                disableComponent(c);
                // A component that was never awake has nothing to undo and goes without a call.
                if (c.awoken_) c.onDestroy();
            }
            if (objectNew) {
                o.destroyNotified_ = true;
                for (auto& s : systems_) s->objectDestroyed(o);
            }
        }
    }
}

void Engine::sweepDestroyed() {
    if (!anyDestroyMarked_) return;
    notifyDestroyed();
    auto dead = [](Component* c) { return c->destroyMarked_; };
    // These lists hold raw pointers, so dead components must leave them before their memory is
    // freed below.
    std::erase_if(updaters_, dead);
    std::erase_if(fixedUpdaters_, dead);
    std::erase_if(guiUsers_, dead);
    std::erase_if(lateUpdaters_, dead);
    std::erase_if(startQueue_, dead);
    for (auto& o : objects_) {
        if (o->destroyMarked_) {
            // Only a surviving parent needs unlinking, or it would keep a pointer to freed memory.
            if (o->parent_ && !o->parent_->destroyMarked_) std::erase(o->parent_->children_, o.get());
            o->expire();
            for (auto& c : o->components_) c->expire();
        } else {
            std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) {
                if (c->destroyMarked_) c->expire();
                return c->destroyMarked_;
            });
        }
    }
    // Objects are freed after the loop is done, since it reads the parent's flag and that parent
    // may be dying too.
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyMarked_; });
    // Has to follow the expire() calls above, which are what make these targets invalid.
    std::erase_if(deferred_, [](const Deferred& d) { return !d.target.valid(); });
}

// ---- scenes ----

void Engine::setBuildList(std::vector<SceneInfo> scenes) { scenes_ = std::move(scenes); }

int Engine::sceneIndexOf(const std::string& name) const {
    for (std::size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return int(i);
    return -1;
}

const std::string& Engine::activeSceneName() const {
    static const std::string none;
    return activeScene_ >= 0 && activeScene_ < int(scenes_.size()) ? scenes_[activeScene_].name : none;
}

void Engine::loadScene(int index) {
    if (index < 0 || index >= int(scenes_.size())) {
        Debug::logError("Scene with build index " + std::to_string(index) + " is not in the build list");
        return;
    }
    // Only noted here; applyPendingLoad does the work at the end of a frame, when no hook is
    // running. A later request replaces this one.
    pendingLoad_ = index;
    pendingAsync_ = false;
    pendingLoadFrame_ = frameCount_;
}

void Engine::loadScene(const std::string& name) {
    const int index = sceneIndexOf(name);
    if (index < 0) {
        Debug::logError("Scene '" + name + "' couldn't be loaded because it is not in the build list");
        return;
    }
    loadScene(index);
}

std::shared_ptr<AsyncOperation> Engine::loadSceneAsync(int index) {
    auto op = std::make_shared<AsyncOperation>();
    if (index < 0 || index >= int(scenes_.size())) {
        Debug::logError("Scene with build index " + std::to_string(index) + " is not in the build list");
        return op;
    }
    // A plain load already due this frame wins over a later asynchronous one.
    if (pendingLoad_ >= 0 && !pendingAsync_) return op;
    pendingLoad_ = index;
    pendingAsync_ = true;
    // Asked between frames (start-up, a test, a script command): that belongs to the next frame.
    pendingLoadFrame_ = inFrame_ ? frameCount_ : frameCount_ + 1;
    pendingOp_ = op;
    op->progress = 0.1f;
    return op;
}

std::shared_ptr<AsyncOperation> Engine::loadSceneAsync(const std::string& name) {
    const int index = sceneIndexOf(name);
    if (index < 0) {
        Debug::logError("Scene '" + name + "' couldn't be loaded because it is not in the build list");
        return std::make_shared<AsyncOperation>();
    }
    return loadSceneAsync(index);
}

void Engine::applyPendingLoad() {
    if (pendingLoad_ < 0) return;
    // A load asked for during frame 10 waits out that frame and goes in at the end of frame 11 at
    // the earliest. Asked for between frames 10 and 11, it counts as frame 11 and goes in at the
    // end of frame 12.
    if (pendingAsync_ && frameCount_ <= pendingLoadFrame_) {
        if (pendingOp_) pendingOp_->progress = 0.5f;
        return; // asynchronous loads complete at least one frame later
    }
    if (pendingAsync_ && pendingOp_ && !pendingOp_->allowSceneActivation) {
        pendingOp_->progress = 0.9f; // loaded, waiting to be let in
        return;
    }
    const int index = pendingLoad_;
    auto op = std::move(pendingOp_);
    // The request is cleared before loading, so that a load asked for by an awake() in the new
    // scene is kept for a later frame.
    pendingLoad_ = -1;
    pendingOp_.reset();
    loadSceneImmediately(index);
    if (op) {
        op->progress = 1.0f;
        op->isDone = true;
    }
}

void Engine::loadSceneImmediately(int index) {
    const double t0 = nowMs();
    for (auto& s : systems_) s->beforeSceneUnload();
    // Marking the roots is enough, because markDestroy takes their children along.
    for (auto& o : objects_)
        if (!o->parent_ && !o->keep_) markDestroy(*o);
    // The old scene gets its callbacks and is freed before the new one is built, so lookups in the
    // new scene cannot find its objects.
    sweepDestroyed();
    build(index);
    for (auto& s : systems_) s->afterSceneLoad();
    sceneLoadTimesMs.emplace_back(scenes_[index].name, nowMs() - t0);
    // Loaded in frame 100, the free pages go back in frame 105; another load before then moves the
    // date.
    settledAtFrame_ = frameCount_ + 5;
}

namespace {
// A scene's first frames free much of what building and uploading it took (temporary meshes,
// upload forms, sounds being made), scattered among what stays; the allocator keeps those
// pages. Handing them back once then keeps a level's peak a couple of megabytes lower.
void releaseFreePages() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
} // namespace

void Engine::build(int index) {
    activeScene_ = index;
    const std::size_t first = objects_.size();
    building_ = true;
    scenes_[index].build(*this);
    building_ = false;
    const std::size_t last = objects_.size();
    // The whole scene is registered before the first awake(), because activating or enabling
    // something on an unregistered object delivers no callbacks.
    for (std::size_t i = first; i < last; ++i) objects_[i]->registered_ = true;
    // Stops at last: objects that an awake() creates lie beyond it and were registered by
    // createObject, so their components awake as they are added.
    for (std::size_t i = first; i < last; ++i) {
        GameObject& o = *objects_[i];
        if (o.activeInHierarchy_ && !o.destroyMarked_) deliverAwakeAndEnable(o);
    }
}

// ---- the frame ----

void Engine::frame(double realDelta) {
    // With several engines alive, the one being stepped is the current one.
    current_ = this;
    ++frameCount_;
    inFrame_ = true;
    // Resets the flag however the frame is left, by an exception too; loadSceneAsync depends on
    // it.
    struct LeaveFrame {
        bool& flag;
        ~LeaveFrame() { flag = false; }
    } leave{inFrame_};
    advanceClocks(realDelta);
    lastTimings = {};
    for (auto& s : systems_) s->beforeInput();
    if (suspended()) {
        // Input is still pumped and the last GUI drawn again, but no component runs.
        deltaTime_ = 0;
        readInput(0.0f);
        draw(false);
    } else {
        const double t0 = nowMs();
        readInput(unscaledDeltaTime_);
        runComponents();
        // The fixed steps ran inside this span and have their own figure, so they are taken out.
        lastTimings.updateMs = nowMs() - t0 - lastTimings.physicsMs;
        draw(true);
        sweepDestroyed();
        // Comes last, since it may replace most objects; the hooks and the drawing of this frame
        // have finished with them.
        applyPendingLoad();
    }
    for (auto& s : systems_) s->endFrame();
    input_->endFrame();
    // Zero means that no release is due.
    if (settledAtFrame_ && frameCount_ >= settledAtFrame_) {
        settledAtFrame_ = 0;
        releaseFreePages();
    }
}

void Engine::advanceClocks(double realDelta) {
    unscaledDeltaTime_ = float(realDelta);
    unscaledTime_ += realDelta;
    // A long hitch is cut short for game time: with a maximum of 0.1 and a timeScale of 0.5, a
    // frame of 2 seconds moves gameTime_ by 0.05 but unscaledTime_ by 2. A negative timeScale
    // counts as 0.
    const float clamped = std::clamp(float(realDelta), 0.0f, maximumDeltaTime);
    deltaTime_ = suspended() ? 0.0f : clamped * std::max(timeScale, 0.0f);
    gameTime_ += deltaTime_;
}

void Engine::readInput(float dt) {
    input_->beginFrame(dt);
    for (auto& s : systems_) s->afterInput();
}

// Starts, fixed steps, starts of what they enabled, updates, due deferred calls, late update.
void Engine::runComponents() {
    runStarts();
    runFixedSteps();
    // Without this second pass, a component enabled in a fixed step would miss this frame's
    // update(), as runsThisFrame requires started_.
    runStarts();
    runUpdates();
    runDeferred();
    for (auto& s : systems_) s->afterUpdate();
    runLateUpdates();
}

void Engine::draw(bool withGui) {
    const double t0 = nowMs();
    for (auto& s : systems_) s->render();
    const double t1 = nowMs();
    // The GUI passes sit between render and present, so what onGui() adds is ready when the
    // systems present.
    if (withGui) runGuiPasses();
    const double t2 = nowMs();
    for (auto& s : systems_) s->present();
    lastTimings.guiMs = t2 - t1;
    // Rendering is the time on both sides of the GUI: 4 ms of render, 1 ms of GUI and 2 ms of
    // present give renderMs 6 and guiMs 1.
    lastTimings.renderMs = (t1 - t0) + (nowMs() - t2);
}

} // namespace platform
