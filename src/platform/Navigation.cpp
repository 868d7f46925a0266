#include "platform/Navigation.hpp"

#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/Log.hpp"
#include "platform/Physics.hpp"
#include "platform/Platform.hpp"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr unsigned short walkFlag = 1;
constexpr int maxPolys = 512;
constexpr int maxGridCells = 1500; // per side: keeps the build's memory in bounds

std::vector<NavMeshSurface*>& surfaces() { return Platform::current().navSurfaces; }

template <class T, void (*Free)(T*)>
struct Owned {
    T* p = nullptr;
    explicit Owned(T* x) : p(x) {}
    ~Owned() { Free(p); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
};

} // namespace

struct NavMeshSurface::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    ~Impl() { clear(); }
    void clear() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        query = nullptr;
        mesh = nullptr;
    }
};

NavMeshSurface::NavMeshSurface() : impl_(std::make_unique<Impl>()) {
    impl_->filter.setIncludeFlags(walkFlag);
    impl_->filter.setExcludeFlags(0);
}

NavMeshSurface::~NavMeshSurface() { std::erase(surfaces(), this); }

void NavMeshSurface::awake() { build(); }

void NavMeshSurface::onEnable() {
    std::erase(surfaces(), this);
    surfaces().push_back(this);
}

void NavMeshSurface::onDisable() { std::erase(surfaces(), this); }

NavMeshSurface* NavMeshSurface::active() {
    auto& s = surfaces();
    for (auto it = s.rbegin(); it != s.rend(); ++it)
        if ((*it)->ready() && (*it)->isActiveAndEnabled()) return *it;
    return nullptr;
}

bool NavMeshSurface::ready() const { return impl_->query != nullptr; }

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

} // namespace

bool NavMeshSurface::build() {
    impl_->clear();
    const GameObject& o = gameObject();
    std::vector<float> verts;
    std::vector<int> tris;
    if (!gather(*this, verts, tris)) return fail(o, "needs whole triangles with indices in range");
    const int nv = int(verts.size() / 3), nt = int(tris.size() / 3);
    const NavMeshSettings& st = settings;

    rcConfig cfg{};
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    const float extent = std::max(cfg.bmax[0] - cfg.bmin[0], cfg.bmax[2] - cfg.bmin[2]);
    cfg.cs = std::max({st.cellSize, extent / float(maxGridCells), 0.05f});
    cfg.ch = std::max(st.cellHeight, 0.05f);
    cfg.walkableSlopeAngle = std::clamp(st.agentMaxSlope, 0.0f, 89.0f);
    cfg.walkableHeight = std::max(3, int(std::ceil(st.agentHeight / cfg.ch)));
    cfg.walkableClimb = std::max(0, int(std::floor(st.agentMaxClimb / cfg.ch)));
    cfg.walkableRadius = std::max(0, int(std::ceil(st.agentRadius / cfg.cs)));
    cfg.maxEdgeLen = int(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8;
    cfg.mergeRegionArea = 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    cfg.bmax[1] += st.agentHeight; // room above the highest floor

    rcContext ctx(false);
    Owned<rcHeightfield, rcFreeHeightField> hf(rcAllocHeightfield());
    if (!hf.p || !rcCreateHeightfield(&ctx, *hf.p, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail(o, "could not make its height field");
    std::vector<unsigned char> areas(std::size_t(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *hf.p, cfg.walkableClimb))
        return fail(o, "could not rasterize its triangles");
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf.p);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf.p);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf.p);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf.p || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf.p, *chf.p) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf.p) || !rcBuildDistanceField(&ctx, *chf.p) ||
        !rcBuildRegions(&ctx, *chf.p, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail(o, "could not find walkable regions");
    Owned<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
    Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!cset.p || !pmesh.p || !dmesh.p ||
        !rcBuildContours(&ctx, *chf.p, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset.p) ||
        !rcBuildPolyMesh(&ctx, *cset.p, cfg.maxVertsPerPoly, *pmesh.p) ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh.p, *chf.p, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh.p))
        return fail(o, "could not build its polygons");
    if (pmesh.p->npolys == 0) return fail(o, "has nothing walkable");
    for (int i = 0; i < pmesh.p->npolys; ++i)
        if (pmesh.p->areas[i] == RC_WALKABLE_AREA) pmesh.p->flags[i] = walkFlag;

    dtNavMeshCreateParams p{};
    p.verts = pmesh.p->verts;
    p.vertCount = pmesh.p->nverts;
    p.polys = pmesh.p->polys;
    p.polyAreas = pmesh.p->areas;
    p.polyFlags = pmesh.p->flags;
    p.polyCount = pmesh.p->npolys;
    p.nvp = pmesh.p->nvp;
    p.detailMeshes = dmesh.p->meshes;
    p.detailVerts = dmesh.p->verts;
    p.detailVertsCount = dmesh.p->nverts;
    p.detailTris = dmesh.p->tris;
    p.detailTriCount = dmesh.p->ntris;
    p.walkableHeight = st.agentHeight;
    p.walkableRadius = st.agentRadius;
    p.walkableClimb = st.agentMaxClimb;
    rcVcopy(p.bmin, pmesh.p->bmin);
    rcVcopy(p.bmax, pmesh.p->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) return fail(o, "could not make navigation data");
    impl_->mesh = dtAllocNavMesh();
    if (!impl_->mesh || dtStatusFailed(impl_->mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        impl_->clear();
        return fail(o, "could not start its navigation mesh");
    }
    impl_->query = dtAllocNavMeshQuery();
    if (!impl_->query || dtStatusFailed(impl_->query->init(impl_->mesh, 2048))) {
        impl_->clear();
        return fail(o, "could not start its path queries");
    }
    return true;
}

bool NavMeshSurface::findPath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) const {
    corners.clear();
    if (!ready()) return false;
    const float ext[3] = {4.0f, 4.0f + settings.agentHeight, 4.0f};
    dtPolyRef a = 0, b = 0;
    float pa[3], pb[3];
    dtNavMeshQuery& q = *impl_->query;
    if (dtStatusFailed(q.findNearestPoly(&from.x, ext, &impl_->filter, &a, pa)) || !a) return false;
    if (dtStatusFailed(q.findNearestPoly(&to.x, ext, &impl_->filter, &b, pb)) || !b) return false;
    dtPolyRef polys[maxPolys];
    int n = 0;
    const dtStatus st = q.findPath(a, b, pa, pb, &impl_->filter, polys, &n, maxPolys);
    if (dtStatusFailed(st) || n == 0) return false;
    // A partial path ends short of the destination: no way there.
    if (polys[n - 1] != b) return false;
    float pts[maxPolys * 3];
    int count = 0;
    if (dtStatusFailed(q.findStraightPath(pa, pb, polys, n, pts, nullptr, nullptr, &count, maxPolys)) || count == 0)
        return false;
    for (int i = 0; i < count; ++i) corners.push_back({pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]});
    return true;
}

// ---- the agent ----

bool NavMeshAgent::setDestination(const glm::vec3& target) {
    NavMeshSurface* s = NavMeshSurface::active();
    std::vector<glm::vec3> corners;
    if (!s || !s->findPath(transform().position() - glm::vec3(0, baseOffset, 0), target, corners)) {
        resetPath();
        return false;
    }
    corners_ = std::move(corners);
    next_ = corners_.size() > 1 ? 1 : 0;
    destination_ = corners_.back();
    return true;
}

void NavMeshAgent::resetPath() {
    corners_.clear();
    next_ = 0;
    velocity_ = glm::vec3(0.0f);
    currentSpeed_ = 0.0f;
}

float NavMeshAgent::remainingDistance() const {
    if (!hasPath()) return 0.0f;
    float d = glm::distance(transform().position() - glm::vec3(0, baseOffset, 0), corners_[next_]);
    for (std::size_t i = next_ + 1; i < corners_.size(); ++i) d += glm::distance(corners_[i - 1], corners_[i]);
    return d;
}

void NavMeshAgent::turnToward(const glm::vec3& dir, float dt) {
    glm::vec3 flat(dir.x, 0.0f, dir.z);
    if (glm::length(flat) < 1e-4f) return;
    flat = glm::normalize(flat);
    const glm::quat want = glm::angleAxis(std::atan2(flat.x, flat.z), glm::vec3(0, 1, 0));
    const glm::quat have = transform().rotation();
    const float angle = glm::degrees(glm::angle(glm::normalize(glm::inverse(have) * want)));
    const float maxTurn = angularSpeed * dt;
    const float t = angle <= maxTurn || angle < 1e-3f ? 1.0f : maxTurn / angle;
    transform().setRotation(glm::normalize(glm::slerp(have, want, t)));
}

void NavMeshAgent::update() {
    const float dt = Time::deltaTime();
    if (!hasPath() || isStopped || dt <= 0.0f) {
        velocity_ = glm::vec3(0.0f);
        if (!hasPath()) currentSpeed_ = 0.0f;
        return;
    }
    glm::vec3 pos = transform().position() - glm::vec3(0, baseOffset, 0);
    // Slow down to arrive; speed up toward the set speed.
    const float left = remainingDistance();
    const float brakeSpeed = std::sqrt(std::max(0.0f, 2.0f * acceleration * std::max(0.0f, left - stoppingDistance)));
    const float wanted = std::min(speed, std::max(brakeSpeed, 0.5f));
    currentSpeed_ = std::min(wanted, currentSpeed_ + acceleration * dt);
    float travel = currentSpeed_ * dt;
    glm::vec3 heading(0.0f);
    const glm::vec3 start = pos;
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
