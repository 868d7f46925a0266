// Navigation meshes through Recast (the build) and Detour (the paths).
#include "platform/nav/NavMeshBuild.hpp"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

namespace platform::nav {

namespace {

// Turns world-space triangles into a single-tile Detour mesh and answers path queries on it. The
// build runs through Recast's stages in a fixed order, each reading what earlier ones left, and a
// stage that fails ends it with a reason in why. The finished polygons are packed into one data
// block for the mesh, and a query object is started on that mesh. walkFlag joins the two halves:
// the build sets it on walkable polygons, and the query filter accepts only polygons that carry
// it.
constexpr unsigned short walkFlag = 1;

// Pairs a Recast object with its own free function, so every early return in the build releases
// what was allocated so far. Copying is deleted because two owners would free the same object
// twice.
template <class T, void (*Free)(T*)>
struct Owned {
    T* p = nullptr;
    explicit Owned(T* x) : p(x) {}
    ~Owned() { Free(p); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
};

class RecastNavMesh : public NavMesh {
public:
    RecastNavMesh() {
        filter.setIncludeFlags(walkFlag);
        filter.setExcludeFlags(0);
    }
    // The query goes first because it points into the mesh. Either may still be null when the
    // build gave up half way; Detour's free functions accept that.
    ~RecastNavMesh() override {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
    bool findPath(const glm::vec3& from, const glm::vec3& to, const glm::vec3& extents,
                  std::vector<glm::vec3>& corners) const override;

    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
};

std::unique_ptr<NavMesh> failed(std::string& why, const char* what) {
    why = what;
    return nullptr;
}

} // namespace

// verts must hold at least one vertex, since rcCalcBounds starts from the first.
std::unique_ptr<NavMesh> buildNavMesh(const std::vector<float>& verts, const std::vector<int>& tris,
                                      const NavMeshSettings& st, std::string& why) {
    const int nv = int(verts.size() / 3), nt = int(tris.size() / 3);

    rcConfig cfg{};
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    const float extent = std::max(cfg.bmax[0] - cfg.bmin[0], cfg.bmax[2] - cfg.bmin[2]);
    // The largest of three wins: with cellSize 0.2 and an extent of 600, 600 / 1500 = 0.4 becomes
    // the cell size.
    cfg.cs = std::max({st.cellSize, extent / float(maxGridCells), 0.05f});
    cfg.ch = std::max(st.cellHeight, 0.05f);
    cfg.walkableSlopeAngle = std::clamp(st.agentMaxSlope, 0.0f, 89.0f);
    // Recast wants these in whole cells. Height and radius round up and climb rounds down, so
    // rounding never flatters the agent: at ch 0.25, a height of 1.8 gives 8 cells and a climb of
    // 0.4 gives 1.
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
        return failed(why, "could not make its height field");
    // Zero is Recast's unwalkable area. Triangles too steep keep it, yet are still rasterized and
    // so block the way.
    std::vector<unsigned char> areas(std::size_t(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *hf.p, cfg.walkableClimb))
        return failed(why, "could not rasterize its triangles");
    // This filter makes spans walkable and the next two take that away; run later, it could bring
    // back ledges they had ruled out.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf.p);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf.p);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf.p);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    // The || chain fixes the order: the area shrinks by the agent's radius before distances are
    // measured, and the regions grow from those distances.
    if (!chf.p || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf.p, *chf.p) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf.p) || !rcBuildDistanceField(&ctx, *chf.p) ||
        !rcBuildRegions(&ctx, *chf.p, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return failed(why, "could not find walkable regions");
    Owned<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
    Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!cset.p || !pmesh.p || !dmesh.p ||
        !rcBuildContours(&ctx, *chf.p, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset.p) ||
        !rcBuildPolyMesh(&ctx, *cset.p, cfg.maxVertsPerPoly, *pmesh.p) ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh.p, *chf.p, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh.p))
        return failed(why, "could not build its polygons");
    if (pmesh.p->npolys == 0) return failed(why, "has nothing walkable");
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
    // World units here, unlike the cell counts in cfg.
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
    if (!dtCreateNavMeshData(&p, &data, &size)) return failed(why, "could not make navigation data");
    auto mesh = std::make_unique<RecastNavMesh>();
    mesh->mesh = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA the mesh owns data once init succeeds; until then it must be freed
    // here.
    if (!mesh->mesh || dtStatusFailed(mesh->mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return failed(why, "could not start its navigation mesh");
    }
    mesh->query = dtAllocNavMeshQuery();
    if (!mesh->query || dtStatusFailed(mesh->query->init(mesh->mesh, 2048)))
        return failed(why, "could not start its path queries");
    return mesh;
}

// Corners are appended, not cleared first, and stay untouched on false. Though const, a search
// writes to the query's node pool, so calls on one mesh must not overlap.
bool RecastNavMesh::findPath(const glm::vec3& from, const glm::vec3& to, const glm::vec3& extents,
                             std::vector<glm::vec3>& corners) const {
    const float* ext = &extents.x;
    dtPolyRef a = 0, b = 0;
    float pa[3], pb[3];
    dtNavMeshQuery& q = *query;
    // Finding nothing within the extents still counts as success, with a reference of 0, hence the
    // second test.
    if (dtStatusFailed(q.findNearestPoly(&from.x, ext, &filter, &a, pa)) || !a) return false;
    if (dtStatusFailed(q.findNearestPoly(&to.x, ext, &filter, &b, pb)) || !b) return false;
    dtPolyRef polys[maxPathPolys];
    int n = 0;
    const dtStatus st = q.findPath(a, b, pa, pb, &filter, polys, &n, maxPathPolys);
    if (dtStatusFailed(st) || n == 0) return false;
    // A partial path ends short of the destination: no way there.
    if (polys[n - 1] != b) return false;
    float pts[maxPathPolys * 3];
    int count = 0;
    if (dtStatusFailed(q.findStraightPath(pa, pb, polys, n, pts, nullptr, nullptr, &count, maxPathPolys)) || count == 0)
        return false;
    for (int i = 0; i < count; ++i) corners.push_back({pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]});
    return true;
}

} // namespace platform::nav
