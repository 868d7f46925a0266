/*
 * Turns a Collider's settings into Bullet collision shapes, checking the numbers before Bullet
 * sees them. makeStaticShape sends large solid boxes to bigBox and everything else to makeShape,
 * which picks a shape by the collider's kind; prepareMesh runs the same triangle builder without a
 * collider, and so without logging. What Bullet only points at (triangle data, height samples)
 * goes into the caller's ShapeStore beside the shapes, and the store must outlive the returned raw
 * pointer. Scales are made positive before a shape is built, and the shift handed back says where
 * the shape's origin lies from the collider's centre.
 */
#include "platform/physics/Shapes.hpp"

#include "platform/GameObject.hpp"
#include "platform/Log.hpp"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

namespace platform {

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// The first three columns are the axes times their scales: their lengths give the scale, and the
// unit columns left over give the rotation. A shear has no place in the result.
void decompose(const glm::mat4& m, glm::vec3& position, glm::quat& rotation, glm::vec3& scale) {
    position = glm::vec3(m[3]);
    glm::vec3 cols[3] = {glm::vec3(m[0]), glm::vec3(m[1]), glm::vec3(m[2])};
    for (int i = 0; i < 3; ++i) {
        scale[i] = glm::length(cols[i]);
        // A column flattened to nothing would divide by zero, so the plain unit axis stands in for
        // it; the scale keeps its measured length.
        cols[i] = scale[i] > 1e-12f ? cols[i] / scale[i] : glm::vec3(i == 0, i == 1, i == 2);
    }
    rotation = glm::normalize(glm::quat_cast(glm::mat3(cols[0], cols[1], cols[2])));
}

namespace {

// Only logs: the caller still has to return nullptr itself.
void bad(const Collider& c, const char* what) {
    Debug::logError("Collider on '" + c.gameObject().name + "': " + what + "; the collider is ignored");
}

// The shape lives on the heap, so the raw pointer stays good when the store's vector grows or the
// store is moved.
template <class T, class... A>
T* keep(ShapeStore& s, A&&... args) {
    auto p = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = p.get();
    s.shapes.push_back(std::move(p));
    return raw;
}

// A heightfield that knows the highest ground of each block of cells. Bullet makes every
// triangle under a shape it is asked about and only then finds them all below it; a vehicle on
// its wheels, and the load on its bed, are asked about every step. A box wholly above the
// ground under it is told at once that no triangle is near: the same answer, sooner.
class Land : public btHeightfieldTerrainShape {
public:
    // The base class keeps the heights pointer and no copy, so the array must outlive the shape.
    // Blocks are counted rounding up: 5 columns are 4 cells, and (5 - 2) / 2 + 1 = 2 blocks.
    Land(int cols, int rows, const float* heights, float minH, float maxH)
        : btHeightfieldTerrainShape(cols, rows, heights, minH, maxH, 1, false), cols_(cols), rows_(rows),
          middle_(0.5f * (minH + maxH)), across_((cols - 2) / block + 1), down_((rows - 2) / block + 1) {
        highest_.assign(std::size_t(across_) * std::size_t(down_), minH);
        // With two cells a side, row 2 runs br from (2 - 1) / 2 = 0 to 2 / 2 = 1 and so raises
        // both blocks, while row 1 raises block 0 alone.
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < cols; ++k) {
                const float h = heights[std::size_t(r) * std::size_t(cols) + std::size_t(k)];
                // A vertex on a block's edge belongs to the cells on both sides.
                for (int br = std::max(0, (r - 1) / block); br <= std::min(down_ - 1, r / block); ++br)
                    for (int bk = std::max(0, (k - 1) / block); bk <= std::min(across_ - 1, k / block); ++bk) {
                        float& top = highest_[std::size_t(br) * std::size_t(across_) + std::size_t(bk)];
                        top = std::max(top, h);
                    }
            }
    }

    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const override {
        if (!above(aabbMin, aabbMax)) btHeightfieldTerrainShape::processAllTriangles(callback, aabbMin, aabbMax);
    }

private:
    static constexpr int block = 2; // cells a side

    // The box (local to the shape, whose origin Bullet puts mid-height over the grid's centre)
    // lies higher than every vertex of the cells under it: no triangle can reach it.
    bool above(const btVector3& lo, const btVector3& hi) const {
        const btVector3& s = getLocalScaling();
        // Undoes the scaling and Bullet's centring: samples from 2 to 6 make middle_ 4, so at
        // scale 1 a box bottom at local -1 is compared as height 3.
        const float bottom = float(lo.y() / s.y()) + middle_;
        // Likewise from centred units to grid columns and rows: 5 columns make hc 2, and local x
        // -2 is column 0.
        const float hc = 0.5f * float(cols_ - 1), hr = 0.5f * float(rows_ - 1);
        const float x0 = float(lo.x() / s.x()) + hc, x1 = float(hi.x() / s.x()) + hc;
        const float z0 = float(lo.z() / s.z()) + hr, z1 = float(hi.z() / s.z()) + hr;
        if (!(x1 >= 0 && z1 >= 0 && x0 <= float(cols_ - 1) && z0 <= float(rows_ - 1))) return false; // off the grid: Bullet's to say
        // The last vertex column starts no cell, hence the cap at cols - 2: with 5 columns, x1 = 4
        // becomes cell 3, in block 1.
        const int k0 = int(std::max(0.0f, x0)) / block, k1 = std::min(cols_ - 2, int(std::min(x1, float(cols_ - 1)))) / block;
        const int r0 = int(std::max(0.0f, z0)) / block, r1 = std::min(rows_ - 2, int(std::min(z1, float(rows_ - 1)))) / block;
        // One block that reaches the box's bottom is enough to hand the query to Bullet. The
        // negated test makes a NaN bottom count as not above.
        for (int br = r0; br <= r1; ++br)
            for (int bk = k0; bk <= k1; ++bk)
                if (!(bottom > highest_[std::size_t(br) * std::size_t(across_) + std::size_t(bk)])) return false;
        return true;
    }

    int cols_, rows_;
    float middle_;
    int across_, down_;          // blocks
    std::vector<float> highest_; // the highest vertex of each block
};

btCollisionShape* heightfield(const Collider& c, glm::vec3 scale, ShapeStore& store, glm::vec3& shift) {
    if (c.rows < 2 || c.cols < 2 || c.heights.size() != std::size_t(c.rows) * std::size_t(c.cols) ||
        !(c.cellSize > 0.0f)) {
        bad(c, "heightfield needs rows, cols >= 2, rows x cols heights and a positive cell size");
        return nullptr;
    }
    // A NaN would make the minimum and maximum below meaningless, as it compares false with
    // everything.
    if (!std::all_of(c.heights.begin(), c.heights.end(), [](float h) { return std::isfinite(h); })) {
        bad(c, "heightfield has a non-finite height");
        return nullptr;
    }
    // The shape reads this copy, so later edits to the collider's own heights do not reach it.
    auto data = std::make_unique<std::vector<float>>(c.heights);
    const auto [lo, hi] = std::minmax_element(data->begin(), data->end());
    // Flat ground still gets a height range of a millimetre.
    const float minH = *lo, maxH = std::max(*hi, *lo + 1e-3f);
    auto* shape = keep<Land>(store, c.cols, c.rows, data->data(), minH, maxH);
    shape->setLocalScaling(btVector3(c.cellSize * scale.x, scale.y, c.cellSize * scale.z));
    // Moving the pointer leaves the vector where it is, so the address given to Land stays good.
    store.heights.push_back(std::move(data));
    // Samples from 2 to 6 at scale 1 put Bullet's origin 4 above the collider's zero height.
    shift = {0.0f, 0.5f * (minH + maxH) * scale.y, 0.0f};
    return shape;
}

// Touches nothing but its arguments, so that it may run on a worker; what is wrong with the
// data, if anything, in `why`.
btCollisionShape* triangleMesh(const std::vector<glm::vec3>& points, const std::vector<std::uint32_t>& triangles,
                               glm::vec3 scale, ShapeStore& store, const char*& why) {
    // Failures return before anything enters the store, so a refused mesh leaves it as it was.
    const std::size_t n = triangles.size();
    if (n < 3 || n % 3 != 0) {
        why = "triangle mesh needs whole triangles";
        return nullptr;
    }
    auto mesh = std::make_unique<btTriangleMesh>(true, false);
    for (std::size_t i = 0; i < n; i += 3) {
        btVector3 v[3];
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t idx = triangles[i + k];
            if (idx >= points.size() || !finite(points[idx])) {
                why = "triangle mesh index out of range or non-finite vertex";
                return nullptr;
            }
            // The scale is baked into the vertices, so the shape needs no local scaling, and
            // another scale needs another mesh.
            v[k] = toBt(points[idx] * scale);
        }
        mesh->addTriangle(v[0], v[1], v[2], false);
    }
    // Bullet builds its tree here and goes on reading the triangles through the pointer, so the
    // store keeps the mesh as well.
    auto* shape = keep<btBvhTriangleMeshShape>(store, mesh.get(), true);
    store.meshes.push_back(std::move(mesh));
    return shape;
}

btCollisionShape* triangleMesh(const Collider& c, glm::vec3 scale, ShapeStore& store) {
    const char* why = nullptr;
    btCollisionShape* shape = triangleMesh(c.points, c.triangles, scale, store, why);
    if (!shape) bad(c, why);
    return shape;
}

// Rays and convex contacts against very large boxes lose precision in Bullet (a wheel ray on a
// 4 km ground box lands tens of centimetres off); large static boxes become their surface.
btCollisionShape* bigBox(glm::vec3 half, ShapeStore& store) {
    auto mesh = std::make_unique<btTriangleMesh>(true, false);
    btVector3 v[8];
    // The bits of i choose the signs of x, y and z: corner 5 (binary 101) is +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        v[i] = btVector3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
    static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    // Each face lists its corners around the rim and is cut along the diagonal from first to
    // third, giving 12 triangles.
    for (auto& f : faces) {
        mesh->addTriangle(v[f[0]], v[f[1]], v[f[2]], false);
        mesh->addTriangle(v[f[0]], v[f[2]], v[f[3]], false);
    }
    auto* shape = keep<btBvhTriangleMeshShape>(store, mesh.get(), true);
    store.meshes.push_back(std::move(mesh));
    return shape;
}

} // namespace

// The limit is on half the size: a box 100 m long stays a box, one of 120 m becomes its surface.
// Triggers stay solid, because a body wholly inside a surface touches no triangle.
btCollisionShape* makeStaticShape(const Collider& c, glm::vec3 scale, ShapeStore& store, glm::vec3& shift) {
    const glm::vec3 half = glm::abs(c.size * scale) * 0.5f;
    if (c.shape == ColliderShape::Box && !c.isTrigger && std::max({half.x, half.y, half.z}) > 50.0f &&
        finite(half)) {
        shift = glm::vec3(0.0f);
        return bigBox(half, store);
    }
    return makeShape(c, scale, store, shift);
}

// Compares the data exactly, and the scale without its signs. It also refuses the non-finite sizes
// makeShape refuses, even those a mesh does not use. It does not look at shape, so a match may
// still carry nullptr.
bool PreparedMesh::fits(const Collider& c, glm::vec3 atScale) const {
    return c.shape == ColliderShape::TriangleMesh && glm::abs(atScale) == scale && finite(atScale) &&
           finite(c.size) && std::isfinite(c.radius) && std::isfinite(c.height) && c.points == points &&
           c.triangles == triangles;
}

PreparedMesh prepareMesh(std::vector<glm::vec3> points, std::vector<std::uint32_t> triangles, glm::vec3 scale) {
    PreparedMesh m;
    m.points = std::move(points);
    m.triangles = std::move(triangles);
    m.scale = glm::abs(scale);
    const char* why = nullptr;
    // The reason for a failure is dropped here; the caller sees only a null shape.
    if (finite(m.scale)) m.shape = triangleMesh(m.points, m.triangles, m.scale, m.store, why);
    return m;
}

btCollisionShape* makeShape(const Collider& c, glm::vec3 scale, ShapeStore& store, glm::vec3& shift) {
    shift = glm::vec3(0.0f);
    if (!finite(scale) || !finite(c.size) || !std::isfinite(c.radius) || !std::isfinite(c.height)) {
        bad(c, "non-finite size");
        return nullptr;
    }
    const glm::vec3 s = glm::abs(scale);
    switch (c.shape) {
    case ColliderShape::Box:
        // Bullet takes half sizes, and the millimetre floor keeps a flat box from having no
        // thickness.
        return keep<btBoxShape>(store, toBt(glm::max(glm::abs(c.size) * s * 0.5f, glm::vec3(1e-3f))));
    case ColliderShape::Sphere:
        // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 2, 1) gives
        // 1.
        return keep<btSphereShape>(store, std::max(1e-3f, std::fabs(c.radius) * std::max({s.x, s.y, s.z})));
    case ColliderShape::Cylinder: {
        // size.x is the diameter and size.y the height; size.z is not read.
        const glm::vec3 half = glm::max(glm::vec3(c.size.x * s.x, c.size.y * s.y, c.size.x * s.z) * 0.5f,
                                        glm::vec3(1e-3f));
        return keep<btCylinderShape>(store, toBt(half));
    }
    case ColliderShape::Capsule: {
        const float r = std::max(1e-3f, std::fabs(c.radius) * std::max(s.x, s.z));
        // Bullet's height leaves out the round caps: height 2 with radius 0.5 passes 1. A height
        // below the diameter passes 0, which is a sphere.
        return keep<btCapsuleShape>(store, r, std::max(0.0f, std::fabs(c.height) * s.y - 2.0f * r));
    }
    case ColliderShape::ConvexHull: {
        if (c.points.size() < 4) {
            bad(c, "convex hull needs at least 4 points");
            return nullptr;
        }
        auto* hull = keep<btConvexHullShape>(store);
        for (auto& p : c.points) {
            if (!finite(p)) {
                bad(c, "convex hull has a non-finite point");
                // The hull was the last shape stored, so this frees it and nothing else.
                store.shapes.pop_back();
                return nullptr;
            }
            // Passing false puts off the bounds, which would otherwise be worked out again for
            // each point; recalcLocalAabb then does it once after the loop.
            hull->addPoint(toBt(p * s), false);
        }
        hull->recalcLocalAabb();
        return hull;
    }
    case ColliderShape::TriangleMesh:
        return triangleMesh(c, s, store);
    case ColliderShape::Heightfield:
        return heightfield(c, s, store, shift);
    }
    return nullptr;
}

} // namespace platform
