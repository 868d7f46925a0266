// Navigation meshes in the browser: the same Recast/Detour, compiled to a WebAssembly module
// of its own (npm's @recast-navigation/wasm, loaded by the page as Module.thRecast), driven
// step by step as RecastNavMesh.cpp drives the linked library on the desktop. The meshes
// live in that module; the game holds them by number.
#include "platform/nav/NavMeshBuild.hpp"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace platform::nav {
namespace {

// s: cs, ch, walkableSlopeAngle, walkableHeight, walkableClimb, walkableRadius, maxEdgeLen,
// detailSampleDist, detailSampleMaxError, agentHeight, agentRadius, agentMaxClimb.
// Returns the mesh's number (1 or more), or 0 with the failing step's text in Module.thNavError.
EM_JS(int, webNavBuild, (const float* verts, int nv, const int* tris, int nt, const float* s), {
    const R = Module.thRecast;
    const fail = function(what) { Module.thNavError = what; return 0; };
    if (!R) return fail("could not load the navigation module");
    const keep = [];
    const made = function(x) { keep.push(x); return x; };
    try {
        // Helpers passed through made() last for this one build: the outer finally destroys them
        // on success, failure or exception alike.
        const rc = made(new R.Recast());
        const ctx = made(new R.rcContext());
        const v = made(new R.FloatArray());
        // The library has its own memory, so the game's pointers mean nothing there and the
        // numbers are copied across. Shifting a byte address right by 2 gives its index among
        // 4-byte floats; nv vertices take nv * 3 of them.
        v.copy(HEAPF32.subarray(verts >> 2, (verts >> 2) + nv * 3), nv * 3);
        const t = made(new R.IntArray());
        t.copy(HEAP32.subarray(tris >> 2, (tris >> 2) + nt * 3), nt * 3);
        const cs = s >> 2;
        const cfg = { cs: HEAPF32[cs], ch: HEAPF32[cs + 1], slope: HEAPF32[cs + 2], height: HEAPF32[cs + 3],
                      climb: HEAPF32[cs + 4], radius: HEAPF32[cs + 5], edge: HEAPF32[cs + 6], sampleDist: HEAPF32[cs + 7],
                      sampleError: HEAPF32[cs + 8], agentHeight: HEAPF32[cs + 9], agentRadius: HEAPF32[cs + 10],
                      agentClimb: HEAPF32[cs + 11] };
        const bounds = rc.calcBounds(v, nv);
        const bmin = [bounds.get_bmin(0), bounds.get_bmin(1), bounds.get_bmin(2)];
        const bmax = [bounds.get_bmax(0), bounds.get_bmax(1), bounds.get_bmax(2)];
        // The grid's size comes from the x and z extents, so raising bmax[1] afterwards does not
        // change it.
        const grid = rc.calcGridSize(bmin, bmax, cfg.cs);
        bmax[1] += cfg.agentHeight; // room above the highest floor

        // These five are released by Recast's own free functions through freeAll, not by the keep
        // list; the inner finally runs it on the early returns too.
        const hf = rc.allocHeightfield();
        const chf = rc.allocCompactHeightfield();
        const cset = rc.allocContourSet();
        const pmesh = rc.allocPolyMesh();
        const dmesh = rc.allocPolyMeshDetail();
        const freeAll = function() {
            rc.freeHeightfield(hf); rc.freeCompactHeightfield(chf); rc.freeContourSet(cset);
            rc.freePolyMesh(pmesh); rc.freePolyMeshDetail(dmesh);
        };
        try {
            if (!rc.createHeightfield(ctx, hf, grid.width, grid.height, bmin, bmax, cfg.cs, cfg.ch))
                return fail("could not make its height field");
            const areas = made(new R.UnsignedCharArray());
            // A new Uint8Array is all zeros, so each triangle starts unwalkable and the next call
            // marks those within the slope limit.
            areas.copy(new Uint8Array(nt), nt);
            rc.markWalkableTriangles(ctx, cfg.slope, v, nv, t, nt, areas);
            if (!rc.rasterizeTriangles(ctx, v, nv, t, areas, nt, hf, cfg.climb))
                return fail("could not rasterize its triangles");
            // Filtering comes before the compact field is built, because that field takes over
            // only the spans still marked walkable.
            rc.filterLowHangingWalkableObstacles(ctx, cfg.climb, hf);
            rc.filterLedgeSpans(ctx, cfg.height, cfg.climb, hf);
            rc.filterWalkableLowHeightSpans(ctx, cfg.height, hf);
            // The || chain runs the steps in order and stops at the first failure. Erosion pulls
            // the walkable area in by the agent's radius in cells, so a path along the mesh's edge
            // leaves room for the agent's body; regions must come after it. Isolated regions under
            // 8 cells are dropped, and those under 20 are merged where possible.
            if (!rc.buildCompactHeightfield(ctx, cfg.height, cfg.climb, hf, chf) ||
                !rc.erodeWalkableArea(ctx, cfg.radius, chf) || !rc.buildDistanceField(ctx, chf) ||
                !rc.buildRegions(ctx, chf, 0, 8, 20))
                return fail("could not find walkable regions");
            // Contours may stray up to 1.3 cells from the raw outline, and a polygon has at most 6
            // corners.
            if (!rc.buildContours(ctx, chf, 1.3, cfg.edge, cset, R.RC_CONTOUR_TESS_WALL_EDGES) ||
                !rc.buildPolyMesh(ctx, cset, 6, pmesh) ||
                !rc.buildPolyMeshDetail(ctx, pmesh, chf, cfg.sampleDist, cfg.sampleError, dmesh))
                return fail("could not build its polygons");
            const npolys = pmesh.get_npolys();
            if (npolys === 0) return fail("has nothing walkable");
            // Flag 1 is what the query filter below includes; a polygon without it would be
            // ignored by path searches.
            for (let i = 0; i < npolys; ++i)
                if (pmesh.get_areas(i) === rc.WALKABLE_AREA) pmesh.set_flags(i, 1);

            const builder = made(new R.DetourNavMeshBuilder());
            const p = made(new R.dtNavMeshCreateParams());
            builder.setPolyMeshCreateParams(p, pmesh);
            builder.setPolyMeshDetailCreateParams(p, dmesh);
            // Detour takes the agent in world units, where the steps above used cell counts. cs
            // and ch must be the height field's own, since polygon corners are stored as cell
            // steps.
            p.set_walkableHeight(cfg.agentHeight);
            p.set_walkableRadius(cfg.agentRadius);
            p.set_walkableClimb(cfg.agentClimb);
            p.set_cs(cfg.cs);
            p.set_ch(cfg.ch);
            p.set_buildBvTree(true);
            const data = builder.createNavMeshData(p);
            if (!data.get_success()) return fail("could not make navigation data");
            // The mesh and its query outlive the build, so they bypass made() and the failing
            // returns below destroy them by hand.
            const mesh = new R.NavMesh();
            if (!mesh.initSolo(data.get_navMeshData())) {
                mesh.destroy();
                return fail("could not start its navigation mesh");
            }
            const query = new R.NavMeshQuery();
            if (!new R.Detour().statusSucceed(query.init(mesh, 2048))) {
                query.destroy();
                mesh.destroy();
                return fail("could not start its path queries");
            }
            const filter = new R.dtQueryFilter();
            filter.setIncludeFlags(1);
            filter.setExcludeFlags(0);
            // Numbers start at 1, which keeps 0 free to mean failure, and next only grows, so a
            // freed mesh's number is not given out again.
            const meshes = Module.thNavMeshes || (Module.thNavMeshes = { next: 1 });
            const id = meshes.next++;
            meshes[id] = { mesh: mesh, query: query, filter: filter };
            return id;
        } finally {
            freeAll();
        }
    } catch (e) {
        return fail("could not be built by the navigation module (" + e + ")");
    } finally {
        keep.forEach(function(x) { if (x.destroy) x.destroy(); else if (R.destroy) R.destroy(x); });
    }
});

// The corners (x, y, z each) of the path, at most `most`; their count, or -1 for no way there.
EM_JS(int, webNavPath, (int id, const float* ends, float* out, int most), {
    const R = Module.thRecast;
    const m = Module.thNavMeshes && Module.thNavMeshes[id];
    if (!R || !m) return -1;
    const e = ends >> 2;
    const from = [HEAPF32[e], HEAPF32[e + 1], HEAPF32[e + 2]];
    const to = [HEAPF32[e + 3], HEAPF32[e + 4], HEAPF32[e + 5]];
    const ext = [HEAPF32[e + 6], HEAPF32[e + 7], HEAPF32[e + 8]];
    const D = new R.Detour();
    const temps = [];
    const made = function(x) { temps.push(x); return x; };
    try {
        // Snaps a point to the closest polygon within ext, which reaches that far each way: an x
        // extent of 2 searches from x - 2 to x + 2. A reference of 0 means nothing was found, and
        // the path then fails.
        const nearest = function(at) {
            const ref = made(new R.UnsignedIntRef()), pt = made(new R.Vec3()), over = made(new R.BoolRef());
            if (D.statusFailed(m.query.findNearestPoly(at, ext, m.filter, ref, pt, over)) || !ref.get_value()) return null;
            return { ref: ref.get_value(), pt: [pt.get_x(), pt.get_y(), pt.get_z()] };
        };
        const a = nearest(from), b = nearest(to);
        if (!a || !b) return -1;
        const polys = made(new R.UnsignedIntArray());
        // Room for a corridor of at most 512 polygons; a longer one is cut short and so fails the
        // last-polygon test below.
        polys.resize(512);
        if (D.statusFailed(m.query.findPath(a.ref, b.ref, a.pt, b.pt, m.filter, polys, 512))) return -1;
        const n = polys.get_size();
        // A partial path ends short of the destination: no way there.
        if (n === 0 || polys.get(n - 1) !== b.ref) return -1;
        const pts = made(new R.FloatArray()), flags = made(new R.UnsignedCharArray());
        const refs = made(new R.UnsignedIntArray()), count = made(new R.IntRef());
        pts.resize(most * 3);
        flags.resize(most);
        refs.resize(most);
        // Pulls the polygon corridor tight into corner points, writing at most `most` of them into
        // the arrays sized above.
        if (D.statusFailed(m.query.findStraightPath(a.pt, b.pt, polys, pts, flags, refs, count, most, 0))) return -1;
        const k = count.get_value();
        Module.thNavPaths = (Module.thNavPaths || 0) + 1;
        // Writes three floats a corner into the game's heap, so the caller's buffer must hold most
        // * 3 floats.
        for (let i = 0; i < k * 3; ++i) HEAPF32[(out >> 2) + i] = pts.get(i);
        return k > 0 ? k : -1;
    } finally {
        temps.forEach(function(x) { if (x.destroy) x.destroy(); else if (R.destroy) R.destroy(x); });
        D.destroy && D.destroy();
    }
});

// An unknown or already freed number is ignored. The query goes before the mesh it searches.
EM_JS(void, webNavFree, (int id), {
    const m = Module.thNavMeshes && Module.thNavMeshes[id];
    if (!m) return;
    m.query.destroy();
    m.mesh.destroy();
    if (m.filter.destroy) m.filter.destroy();
    delete Module.thNavMeshes[id];
});

// The text is a fresh allocation on the game's heap, which the caller must free.
EM_JS(char*, webNavError, (), {
    return stringToNewUTF8(Module.thNavError || "could not be built");
});

// Owns one mesh in the page's table by its number. The destructor releases that entry, so no two
// objects may share a number.
class WebNavMesh : public NavMesh {
public:
    explicit WebNavMesh(int id) : id_(id) {}
    ~WebNavMesh() override { webNavFree(id_); }
    // Appends the corners to whatever the vector already holds; when there is no way it returns
    // false and leaves the vector untouched.
    bool findPath(const glm::vec3& from, const glm::vec3& to, const glm::vec3& extents,
                  std::vector<glm::vec3>& corners) const override {
        // The order is fixed by webNavPath, which reads start, end and extents as three
        // consecutive triples.
        const std::array<float, 9> ends{from.x, from.y, from.z, to.x, to.y, to.z, extents.x, extents.y, extents.z};
        std::vector<float> pts(std::size_t(maxPathPolys) * 3);
        const int n = webNavPath(id_, ends.data(), pts.data(), maxPathPolys);
        if (n <= 0) return false;
        for (int i = 0; i < n; ++i) corners.push_back({pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]});
        return true;
    }

private:
    int id_;
};

} // namespace

// Needs at least one vertex, because the bounds start from verts[0] to verts[2]. Returns null on
// failure with the reason in why, which is left alone on success.
std::unique_ptr<NavMesh> buildNavMesh(const std::vector<float>& verts, const std::vector<int>& tris,
                                      const NavMeshSettings& st, std::string& why) {
    float bmin[3] = {verts[0], verts[1], verts[2]}, bmax[3] = {verts[0], verts[1], verts[2]};
    for (std::size_t i = 0; i < verts.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            bmin[k] = std::min(bmin[k], verts[i + k]);
            bmax[k] = std::max(bmax[k], verts[i + k]);
        }
    // Only the horizontal extents count, as the grid lies in the x-z plane.
    const float extent = std::max(bmax[0] - bmin[0], bmax[2] - bmin[2]);
    // Cells grow on large maps so that the longer side stays near maxGridCells cells. The 0.05
    // floor also keeps the divisions below away from zero.
    const float cs = std::max({st.cellSize, extent / float(maxGridCells), 0.05f});
    const float ch = std::max(st.cellHeight, 0.05f);
    // Rounding favours caution: height and radius go up, climb goes down. With cs and ch at 0.25,
    // a height of 1.8 gives 7.2, so 8 cells; a climb of 0.4 gives 1.6, so 1; a radius of 0.6 gives
    // 2.4, so 3; and the longest edge is 12 / 0.25 = 48 cells. The last three entries stay in
    // world units for Detour.
    const float s[12] = {cs,
                         ch,
                         std::clamp(st.agentMaxSlope, 0.0f, 89.0f),
                         float(std::max(3, int(std::ceil(st.agentHeight / ch)))),
                         float(std::max(0, int(std::floor(st.agentMaxClimb / ch)))),
                         float(std::max(0, int(std::ceil(st.agentRadius / cs)))),
                         float(int(12.0f / cs)),
                         cs * 6.0f,
                         ch,
                         st.agentHeight,
                         st.agentRadius,
                         st.agentMaxClimb};
    // The sizes are divided by 3 because webNavBuild counts whole vertices and triangles, not
    // single numbers.
    const int id = webNavBuild(verts.data(), int(verts.size() / 3), tris.data(), int(tris.size() / 3), s);
    if (id > 0) return std::make_unique<WebNavMesh>(id);
    char* text = webNavError();
    why = text;
    std::free(text);
    return nullptr;
}

} // namespace platform::nav
