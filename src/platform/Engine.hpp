#pragma once
// The world under the game: scene objects, the frame loop, scaled time, deferred calls,
// scene loads and the engine systems (physics, audio, rendering, ads) that plug into it.
// One engine is current at a time; game code reaches it through the static facades
// (Time, SceneManager, GameObject::find, ...). Each engine owns its services' state
// (log, store, audio, ...: see Platform.hpp), so a new engine starts clean.
#include "platform/GameObject.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace platform {

class Input;
class Gui;
class Platform;
struct DrawList;
class UiSystem;

// A subsystem with its own part of the frame. Every hook is optional.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void beforeInput() {}                 // frame start, before this frame's input is read
    virtual void afterInput() {}                  // after input events, before fixed steps
    virtual void fixedStep(float /*dt*/) {}       // after every fixedUpdate pass
    virtual void afterUpdate() {}                 // after update and deferred calls
    virtual void lateUpdate(float /*dt*/) {}      // camera follow and similar
    virtual void render() {}                      // draw the 3D view (windowed/offscreen runs)
    virtual void present() {}                     // after the GUI passes: 2D layers, swap
    virtual void endFrame() {}                    // after the destroy sweep
    virtual void beforeSceneUnload() {}           // objects not kept are about to go
    virtual void afterSceneLoad() {}              // new scene built, awake/onEnable done
    virtual void objectDestroyed(GameObject&) {}  // called for each object swept
    // 2D drawing above the UI and the GUI records (ad creatives); the renderer asks every
    // system in present(), then draws the busy indicator above everything.
    virtual void overlay(DrawList& /*out*/) const {}
};

class AsyncOperation {
public:
    bool isDone = false;
    float progress = 0.0f;
    bool allowSceneActivation = true;
};

using SceneBuilder = std::function<void(Engine&)>;

struct SceneInfo {
    std::string name;
    SceneBuilder build;
};

struct FrameTimings {
    double updateMs = 0, physicsMs = 0, renderMs = 0, guiMs = 0;
};

class Engine {
public:
    Engine(); // current from here on
    // Destroys every object (their components hear onDisable and onDestroy) and the
    // systems, then saves the store's unsaved values; the log file closes with the rest.
    ~Engine();
    // The same end, done early while the services can still be asked how it went (the
    // shell reports a last save that failed); false when the store could not save what was
    // written (PrefStore::saveError() says why). Done once; the destructor then only lets
    // the services go.
    bool shutDown();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool hasCurrent();

    // Objects. Created objects join the frame's passes at the next safe point.
    GameObject* createObject(const std::string& name, GameObject* parent = nullptr);
    void destroy(GameObject* object);       // at the end of the frame, with its children
    void destroy(Component* component);     // at the end of the frame
    void dontDestroyOnLoad(GameObject* object);
    GameObject* find(const std::string& name) const;          // active only
    GameObject* findWithTag(const std::string& tag) const;    // active only
    std::vector<GameObject*> findAllWithTag(const std::string& tag) const;
    GameObject* findAny(const std::string& name) const;       // active or not
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // One frame of the loop: realDelta seconds of wall-clock (or fixed) time. At most
    // maximumDeltaTime of it counts, then the time scale applies.
    void frame(double realDelta);
    void setGuiEnabled(bool on) { guiEnabled_ = on; }
    // Whether the frames of this run are drawn (a window or an offscreen surface). A headless
    // run draws none (its NullDisplay says so), and work whose only reader is the picture is
    // left out: poses between fixed steps, cameras that follow, turning wheel visuals. Drawn
    // until told otherwise.
    bool drawsFrames() const { return drawsFrames_; }
    void setDrawsFrames(bool on) { drawsFrames_ = on; }

    // Time.
    float timeScale = 1.0f;
    static constexpr float fixedDeltaTime = 0.02f;
    static constexpr float maximumDeltaTime = 1.0f / 3.0f;
    // Scaled seconds of this frame; inside fixedUpdate() and fixed steps it is the fixed step,
    // as components written for desktop engines expect.
    float deltaTime() const { return inFixed_ ? fixedDeltaTime : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double time() const { return gameTime_; }          // scaled seconds since start
    double unscaledTime() const { return unscaledTime_; }
    std::uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixed_; }
    // How far the frame has got into the next fixed step, 0..1 (render interpolation).
    float fixedStepFraction() const { return float(fixedAccumulator_ / fixedDeltaTime); }

    // Deferred calls (Component::invoke lands here). Calls of destroyed components are
    // dropped at the end of the frame that destroyed them.
    void schedule(Component& target, int methodIndex, float seconds);
    std::size_t pendingDeferredCalls() const { return deferred_.size(); }

    // Scenes.
    void setBuildList(std::vector<SceneInfo> scenes);
    const std::vector<SceneInfo>& buildList() const { return scenes_; }
    int sceneIndexOf(const std::string& name) const;
    void loadScene(int index);
    void loadScene(const std::string& name);
    std::shared_ptr<AsyncOperation> loadSceneAsync(int index);
    std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name);
    // Builds a scene right now (start-up and tests); the previous scene's objects go first.
    void loadSceneImmediately(int index);
    int activeSceneIndex() const { return activeScene_; }
    const std::string& activeSceneName() const;
    bool sceneLoadPending() const { return pendingLoad_ >= 0; }
    std::vector<std::pair<std::string, double>> sceneLoadTimesMs;

    // Systems.
    template <class T>
    T* system() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    template <class T>
    T* addSystem(std::unique_ptr<T> s) {
        T* raw = s.get();
        systems_.push_back(std::move(s));
        return raw;
    }
    // Every system's overlay(), in the order the systems were added (the renderer's 2D pass).
    void collectOverlays(DrawList& out) const {
        for (auto& s : systems_) s->overlay(out);
    }
    Input& input() { return *input_; }
    Gui& gui() { return *gui_; }
    Platform& platform() { return *platform_; }

    // Screen size in pixels (the window's drawable, or the headless size).
    int screenWidth = 1280;
    int screenHeight = 720;

    // While suspended (focus lost, app in the background, a full-screen ad on top) frames
    // still pump input and draw, but no component runs and game time stands still, as a
    // phone pauses an app that another screen covers. Counted: each suspend needs a resume.
    void suspend() { ++suspendCount_; }
    void resume() { if (suspendCount_ > 0) --suspendCount_; }
    bool suspended() const { return suspendCount_ > 0; }

    // Application quit request (ExitYes, window close, script quit).
    bool quitRequested = false;
    void quit() { quitRequested = true; }

    FrameTimings lastTimings;

private:
    friend class GameObject;
    friend class Component;

    struct Deferred {
        Ref<Component> target;
        int method;
        double due;
        std::uint64_t order;
    };

    void advanceClocks(double realDelta);
    void readInput(float dt);
    void runComponents();
    void draw(bool withGui);
    void registerComponent(Component* c, unsigned hooks);
    void deliverAwakeAndEnable(GameObject& object);
    void objectActivated(GameObject& object);
    void objectDeactivated(GameObject& object);
    void componentEnabledChanged(Component& c, bool on);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void runStarts();
    void runFixedSteps();
    void runUpdates();
    void runLateUpdates();
    void runDeferred();
    void runGuiPasses();
    void sweepDestroyed();
    void notifyDestroyed();
    static bool runsThisFrame(const Component& c);
    void applyPendingLoad();
    void markDestroy(GameObject& object);
    void build(int index);

    static Engine* current_;

    std::unique_ptr<Platform> platform_; // first in, last out: everything below may use it
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> updaters_, fixedUpdaters_, guiUsers_, lateUpdaters_;
    std::vector<Component*> startQueue_;
    std::vector<Component*> scratch_;
    std::vector<Deferred> deferred_;
    std::vector<Deferred> dueScratch_;
    std::uint64_t deferredOrder_ = 0;
    bool anyDestroyMarked_ = false;
    bool listsDirty_ = false;

    std::vector<SceneInfo> scenes_;
    int activeScene_ = -1;
    int pendingLoad_ = -1;
    std::uint64_t pendingLoadFrame_ = 0;
    bool pendingAsync_ = false;
    std::shared_ptr<AsyncOperation> pendingOp_;
    bool building_ = false;
    bool shutDown_ = false;

    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Gui> gui_;
    bool guiEnabled_ = true;
    bool drawsFrames_ = true;

    float deltaTime_ = 0, unscaledDeltaTime_ = 0;
    double gameTime_ = 0, unscaledTime_ = 0, fixedAccumulator_ = 0;
    std::uint64_t frameCount_ = 0;
    std::uint64_t settledAtFrame_ = 0; // a few frames after a scene load; 0 once handled
    bool inFixed_ = false;
    bool inFrame_ = false;
    int suspendCount_ = 0;
};

// Static facades, in the style the game's components are written in.
struct Time {
    static float deltaTime() { return Engine::current().deltaTime(); }
    static float unscaledDeltaTime() { return Engine::current().unscaledDeltaTime(); }
    static float fixedDeltaTime() { return Engine::fixedDeltaTime; }
    static float timeScale() { return Engine::current().timeScale; }
    static void setTimeScale(float s) { Engine::current().timeScale = s; }
    static double time() { return Engine::current().time(); }
    static std::uint64_t frameCount() { return Engine::current().frameCount(); }
};

struct SceneManager {
    static void loadScene(int index) { Engine::current().loadScene(index); }
    static void loadScene(const std::string& name) { Engine::current().loadScene(name); }
    static std::shared_ptr<AsyncOperation> loadSceneAsync(int index) {
        return Engine::current().loadSceneAsync(index);
    }
    static std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name) {
        return Engine::current().loadSceneAsync(name);
    }
    static int activeSceneIndex() { return Engine::current().activeSceneIndex(); }
    static const std::string& activeSceneName() { return Engine::current().activeSceneName(); }
};

struct Screen {
    static int width() { return Engine::current().screenWidth; }
    static int height() { return Engine::current().screenHeight; }
};

struct Application {
    static void quit() { Engine::current().quit(); }
};

inline void destroy(GameObject* o) { Engine::current().destroy(o); }
inline void dontDestroyOnLoad(GameObject* o) { Engine::current().dontDestroyOnLoad(o); }

} // namespace platform
