/*
 * Turns triangle geometry into navigation meshes and moves agents over them. A surface collects
 * its triangles, then takes an alike mesh from the list in Platform or builds one, at once or on a
 * worker; the worker's mesh becomes usable only when waitBuilt collects it. Enabled surfaces sit
 * in a second Platform list, where agents look up the latest usable one through active().
 * setDestination plans a path, or puts the planning off while a mesh is being built, and update
 * walks the corners.
 */
#include "platform/Navigation.hpp"

#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/Log.hpp"
#include "platform/Physics.hpp"
#include "platform/Platform.hpp"

#include "platform/nav/NavMeshBuild.hpp"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <future>
#include <string>

namespace platform {

namespace {

std::vector<NavMeshSurface*>& surfaces() { return Platform::current().navSurfaces; }

} // namespace

struct NavMeshSurface::Impl {
    std::shared_ptr<const nav::NavMesh> mesh; // shared with surfaces built alike (see NavMeshBuilt)
    // A background build: the triangles it was given, and the mesh and error it returns.
    struct Result {
        std::shared_ptr<const nav::NavMesh> mesh;
        std::string why;
    };
    // Valid from the start of a background build until waitBuilt takes the result; destroying it
    // waits for the task.
    std::future<Result> pending;
    std::vector<float> verts;
    std::vector<int> tris;
};

NavMeshSurface::NavMeshSurface() : impl_(std::make_unique<Impl>()) {}

NavMeshSurface::~NavMeshSurface() { std::erase(surfaces(), this); }

void NavMeshSurface::awake() { build(); }

void NavMeshSurface::onEnable() {
    // Erasing first keeps a surface in the list once and moves it to the back, where active()
    // starts looking.
    std::erase(surfaces(), this);
    surfaces().push_back(this);
}

void NavMeshSurface::onDisable() { std::erase(surfaces(), this); }

NavMeshSurface* NavMeshSurface::active(bool withBuilding) {
    auto& s = surfaces();
    for (auto it = s.rbegin(); it != s.rend(); ++it)
        if (((*it)->ready() || (withBuilding && (*it)->building())) && (*it)->isActiveAndEnabled()) return *it;
    return nullptr;
}

bool NavMeshSurface::ready() const { return impl_->mesh != nullptr; }

bool NavMeshSurface::building() const { return impl_->pending.valid(); }

namespace {

bool fail(const GameObject& o, const char* what) {
    Debug::logError("NavMeshSurface on '" + o.name + "': " + what);
    return false;
}

// World-space triangles of the surface.
bool gather(const NavMeshSurface& s, std::vector<float>& verts, std::vector<int>& tris) {
    const std::vector<glm::vec3>* pts = &s.vertices;
    const std::vector<std::uint32_t>* idx = &s.indices;
    if (pts->empty())
        if (auto* c = s.gameObject().getComponent<Collider>(); c && c->shape == ColliderShape::TriangleMesh) {
            pts = &c->points;
            idx = &c->triangles;
        }
    if (idx->size() < 3 || idx->size() % 3 != 0) return false;
    // The mesh is made in world space, so moving the object has no effect on it until build() runs
    // again, and one model in two places does not count as alike in builtAlike.
    const glm::mat4 m = s.gameObject().transform().worldMatrix();
    for (const glm::vec3& p : *pts) {
        const glm::vec3 w = glm::vec3(m * glm::vec4(p, 1.0f));
        if (!std::isfinite(w.x) || !std::isfinite(w.y) || !std::isfinite(w.z)) return false;
        verts.insert(verts.end(), {w.x, w.y, w.z});
    }
    for (std::uint32_t i : *idx) {
        if (i >= pts->size()) return false;
        tris.push_back(int(i));
    }
    return true;
}

bool same(const NavMeshSettings& a, const NavMeshSettings& b) {
    return a.cellSize == b.cellSize && a.cellHeight == b.cellHeight && a.agentHeight == b.agentHeight &&
           a.agentRadius == b.agentRadius && a.agentMaxClimb == b.agentMaxClimb && a.agentMaxSlope == b.agentMaxSlope;
}

// A mesh built from exactly these triangles and settings, if one is kept.
std::shared_ptr<const nav::NavMesh> builtAlike(const std::vector<float>& verts, const std::vector<int>& tris,
                                               const NavMeshSettings& settings) {
    for (const NavMeshBuilt& b : Platform::current().navBuilt)
        if (b.tris == tris && b.verts == verts && same(b.settings, settings)) return b.mesh;
    return nullptr;
}

void keep(std::vector<float> verts, std::vector<int> tris, const NavMeshSettings& settings,
          std::shared_ptr<const nav::NavMesh> mesh) {
    constexpr std::size_t kept = 2; // a scene's and the one before: rebuilt scenes, and going back
    auto& built = Platform::current().navBuilt;
    // The oldest entry goes first: with A and B kept, adding C drops A. A hit in builtAlike does
    // not renew an entry's place.
    if (built.size() == kept) built.erase(built.begin());
    built.push_back({std::move(verts), std::move(tris), settings, std::move(mesh)});
}

} // namespace

bool NavMeshSurface::build() {
    // Collects a running build first, so that its result cannot later replace the mesh made here.
    waitBuilt();
    impl_->mesh.reset();
    std::vector<float> verts;
    std::vector<int> tris;
    if (!gather(*this, verts, tris)) return fail(gameObject(), "needs whole triangles with indices in range");
    impl_->mesh = builtAlike(verts, tris, settings);
    if (impl_->mesh) return true;
#ifndef __EMSCRIPTEN__ // the browser build has no threads
    if (buildInBackground) {
        impl_->verts = std::move(verts);
        impl_->tris = std::move(tris);
        // The worker gets its own copies of the triangles and settings and touches no member; the
        // triangles left in impl_ are for keep() in waitBuilt.
        impl_->pending = std::async(std::launch::async, [v = impl_->verts, t = impl_->tris, set = settings] {
            Impl::Result r;
            r.mesh = nav::buildNavMesh(v, t, set, r.why);
            return r;
        });
        // True here means only that the build has started; a failure is logged by waitBuilt.
        return true;
    }
#endif
    std::string why;
    impl_->mesh = nav::buildNavMesh(verts, tris, settings, why);
    if (!impl_->mesh) return fail(gameObject(), why.c_str());
    keep(std::move(verts), std::move(tris), settings, impl_->mesh);
    return true;
}

void NavMeshSurface::waitBuilt() {
    if (!impl_->pending.valid()) return;
    // Blocks until the worker is done and leaves the future invalid, so building() turns false.
    Impl::Result r = impl_->pending.get();
    impl_->mesh = std::move(r.mesh);
    if (!impl_->mesh) {
        fail(gameObject(), r.why.c_str());
        return;
    }
    keep(std::move(impl_->verts), std::move(impl_->tris), settings, impl_->mesh);
}

bool NavMeshSurface::findPath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) const {
    corners.clear();
    if (!ready()) return false;
    const glm::vec3 extents(4.0f, 4.0f + settings.agentHeight, 4.0f);
    if (impl_->mesh->findPath(from, to, extents, corners)) return true;
    corners.clear();
    return false;
}

// ---- the agent ----

bool NavMeshAgent::setDestination(const glm::vec3& target) {
    pending_ = false;
    NavMeshSurface* s = NavMeshSurface::active(true);
    if (s && s->building()) {
        resetPath();
        pending_ = true;
        pendingFor_ = 0.0f;
        pendingTarget_ = target;
        return true;
    }
    return planPath(target);
}

bool NavMeshAgent::planPath(const glm::vec3& target) {
    NavMeshSurface* s = NavMeshSurface::active();
    std::vector<glm::vec3> corners;
    if (!s || !s->findPath(transform().position() - glm::vec3(0, baseOffset, 0), target, corners)) {
        resetPath();
        return false;
    }
    corners_ = std::move(corners);
    // Corner 0 is where the agent stands, so it heads for corner 1; a one-corner path uses corner
    // 0.
    next_ = corners_.size() > 1 ? 1 : 0;
    destination_ = corners_.back();
    return true;
}

void NavMeshAgent::resetPath() {
    pending_ = false;
    corners_.clear();
    next_ = 0;
    velocity_ = glm::vec3(0.0f);
    currentSpeed_ = 0.0f;
}

float NavMeshAgent::remainingDistance() const {
    if (!hasPath()) return 0.0f;
    // The straight line to the next corner plus the legs after it: at (4,0,0) with corners
    // (0,0,0), (10,0,0), (10,0,5) and next_ 1, that is 6 + 5 = 11.
    float d = glm::distance(transform().position() - glm::vec3(0, baseOffset, 0), corners_[next_]);
    for (std::size_t i = next_ + 1; i < corners_.size(); ++i) d += glm::distance(corners_[i - 1], corners_[i]);
    return d;
}

void NavMeshAgent::turnToward(const glm::vec3& dir, float dt) {
    glm::vec3 flat(dir.x, 0.0f, dir.z);
    if (glm::length(flat) < 1e-4f) return;
    flat = glm::normalize(flat);
    // Yaw about the y axis, with 0 facing +z: direction (1,0,0) gives 90 degrees.
    const glm::quat want = glm::angleAxis(std::atan2(flat.x, flat.z), glm::vec3(0, 1, 0));
    const glm::quat have = transform().rotation();
    const float angle = glm::degrees(glm::angle(glm::normalize(glm::inverse(have) * want)));
    const float maxTurn = angularSpeed * dt;
    // The share of the turn done now: 90 degrees to go at 120 per second with a dt of 0.02 allows
    // 2.4, so t is about 0.027.
    const float t = angle <= maxTurn || angle < 1e-3f ? 1.0f : maxTurn / angle;
    transform().setRotation(glm::normalize(glm::slerp(have, want, t)));
}

void NavMeshAgent::update() {
    const float dt = Time::deltaTime();
    // Counts game time, not the worker's progress: with 0.25 s and a dt of 0.1, planning falls on
    // the third update.
    if (pending_ && (pendingFor_ += dt) >= planningSeconds) {
        pending_ = false;
        if (NavMeshSurface* s = NavMeshSurface::active(true)) s->waitBuilt();
        planPath(pendingTarget_);
    }
    // The velocity division below needs dt above zero. A stopped agent with a path keeps
    // currentSpeed_ and goes on from it.
    if (!hasPath() || isStopped || dt <= 0.0f) {
        velocity_ = glm::vec3(0.0f);
        if (!hasPath()) currentSpeed_ = 0.0f;
        return;
    }
    glm::vec3 pos = transform().position() - glm::vec3(0, baseOffset, 0);
    // Slow down to arrive; speed up toward the set speed.
    const float left = remainingDistance();
    // The highest speed that can still be braked in time, sqrt(2 * a * d): acceleration 6 with 3 m
    // left before stoppingDistance gives 6 m/s.
    const float brakeSpeed = std::sqrt(std::max(0.0f, 2.0f * acceleration * std::max(0.0f, left - stoppingDistance)));
    // The floor of 0.5 m/s keeps the agent moving where brakeSpeed nears zero; a lower set speed
    // still wins.
    const float wanted = std::min(speed, std::max(brakeSpeed, 0.5f));
    // Only speeding up is gradual; a drop to the wanted speed is immediate.
    currentSpeed_ = std::min(wanted, currentSpeed_ + acceleration * dt);
    float travel = currentSpeed_ * dt;
    glm::vec3 heading(0.0f);
    const glm::vec3 start = pos;
    // Travel left over at a corner goes into the next leg: 0.5 m with the corner 0.2 m away leaves
    // 0.3 m. Each pass uses up a corner or the travel, so the loop ends.
    while (travel > 0.0f && hasPath()) {
        const glm::vec3 to = corners_[next_] - pos;
        const float d = glm::length(to);
        if (d > 1e-5f) heading = to / d;
        if (d <= travel) {
            pos = corners_[next_];
            travel -= d;
            ++next_;
        } else {
            pos += heading * travel;
            travel = 0.0f;
        }
    }
    const bool lastLeg = next_ + 1 >= corners_.size();
    // Nearness counts on the last leg only, so a path that passes close to its goal earlier is not
    // cut short.
    if (!hasPath() || (lastLeg && glm::distance(pos, destination_) <= stoppingDistance)) {
        corners_.clear();
        next_ = 0;
        currentSpeed_ = 0.0f;
    }
    velocity_ = (pos - start) / dt;
    transform().setPosition(pos + glm::vec3(0, baseOffset, 0));
    if (updateRotation) turnToward(heading, dt);
}

} // namespace platform
