#pragma once
// The state behind the engine's services, one Platform per Engine (as Dear ImGui keeps its
// state in one context): the debug log, the preferences store, the audio registry and
// pauses, the busy indicator, the URL opener, the clipboard, the Android class registry,
// script commands, the random generator, render settings, textures, the renderer, camera
// and navigation surface lists, and the physics world. The static facades (Debug,
// PrefStore, Audio, BusyIndicator, UrlOpener, Clipboard, AndroidJavaClass, ScriptHooks,
// Random, RenderSettings, Textures, MeshRenderer::all, Camera::main, ...) forward to the
// current engine's Platform, so a new engine starts clean and no test sees another's state.
//
// No engine, no services: a facade used while no engine is current stops the program with a
// message. The app shell creates its engine before it opens the log or the store. When an
// engine ends, after its objects and systems are gone, its store saves what was not saved
// yet and its log file closes.
//
// Engine-layer code only: game code reaches these through the facades.
#include "platform/Audio.hpp"
#include "platform/Log.hpp"
#include "platform/Navigation.hpp"
#include "platform/PrefStore.hpp"
#include "platform/Rendering.hpp"
#include "platform/ScriptHooks.hpp"
#include "platform/Services.hpp"
#include "platform/Textures.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace spdlog {
class logger;
}

namespace platform {

class NavMeshSurface;
class PhysicsWorld;
namespace nav {
class NavMesh;
}

// A navigation mesh built, and what it was built from: a surface built again from the same
// triangles (a scene built once more) takes it instead of running the build.
struct NavMeshBuilt {
    std::vector<float> verts;
    std::vector<int> tris;
    NavMeshSettings settings;
    std::shared_ptr<const nav::NavMesh> mesh;
};

struct LogState {
    std::deque<LogLine> lines; // the newest Debug::maxKeptLines
    std::size_t next = 0;      // index of the next line since the engine started
    std::shared_ptr<spdlog::logger> file;
    std::string fileError; // the first failed write to the file
    bool echo = false;
};

struct StoreState {
    std::map<std::string, PrefStore::Value> values;
    std::string dir, path; // empty: the store lives in memory only
    bool dirty = false;
    std::uint64_t revision = 0; // PrefStore::revision()
    int lockFd = -1;       // the data directory, held with flock() while the store is open
    std::string saveError; // why the latest save failed; empty after a good one
};

struct AudioState {
    std::unique_ptr<AudioDevice> device; // null until first asked for: then the silent device
    std::map<std::string, ClipRef> clips; // registered whole
    std::map<std::string, Audio::ClipMaker> makers;
    std::map<std::string, std::weak_ptr<const AudioClip>> made; // by a maker, while held
    std::set<AudioSource*> sources; // enabled sources
    bool listenerPaused = false;
    bool systemPaused = false;
    bool suspended = false;
};

struct BusyState {
    bool shown = false;
    BusyIndicator::Style style = BusyIndicator::Style::Small;
};

struct UrlState {
    std::function<bool(const std::string&)> handler; // none: every allowed address counts as opened
    std::vector<std::string> opened;
};

struct ClipboardState {
    std::string text;
    std::function<void(const std::string&)> handler; // the system clipboard, when there is one
};

struct TextureStore {
    std::vector<TextureData> items; // TextureId is the index + 1
    std::map<std::string, TextureId> byName;
};

class Platform {
public:
    Platform() = default;
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // The current engine's; stops the program with a message when no engine is current.
    static Platform& current();

    LogState log;
    StoreState store;
    AudioState audio;
    BusyState busy;
    UrlState urls;
    ClipboardState clipboard;
    std::map<std::string, AndroidJavaClass::StaticMethod> javaClasses;
    std::map<std::string, ScriptCommand> scriptCommands;
    std::mt19937 random{12345u}; // reseeded from --seed by the app shell
    RenderSettings renderSettings;
    TextureStore textures;
    std::vector<MeshRenderer*> renderers; // every live renderer of this engine, in no order
    std::vector<Camera*> cameras;
    std::vector<NavMeshSurface*> navSurfaces; // enabled, oldest first
    std::vector<NavMeshBuilt> navBuilt;       // the last few built, newest last
    PhysicsWorld* physics = nullptr;          // the installed physics world, if any
};

} // namespace platform
