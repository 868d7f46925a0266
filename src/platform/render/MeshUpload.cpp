#include "platform/render/MeshUpload.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <thread>
#include <limits>

namespace platform {

namespace {

constexpr std::uint32_t maxPieceVertices = 65535;

struct Bounds {
    glm::vec3 lo{std::numeric_limits<float>::max()}, hi{-std::numeric_limits<float>::max()};
    void add(glm::vec3 p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bool empty() const { return lo.x > hi.x; }
    glm::vec3 center() const { return empty() ? glm::vec3(0.0f) : (lo + hi) * 0.5f; }
    glm::vec3 extent() const { return empty() ? glm::vec3(0.0f) : (hi - lo) * 0.5f; }
};

// The triangles (by first index) in the order they are drawn, and where each square of the
// ground plan starts in that order (one square for meshes that are not cut).
void orderBySquare(const Mesh& m, const std::vector<std::uint32_t>& tris, const Bounds& b,
                   std::vector<std::uint32_t>& order, std::vector<std::size_t>& starts) {
    const glm::vec3 size = b.hi - b.lo;
    // At most 32 squares a side: a longer mesh gets larger squares.
    const float square = std::max(squareSize, std::max(size.x, size.z) / 32.0f);
    const int sideX = std::clamp(int(std::ceil(size.x / square)), 1, 32);
    const int sideZ = std::clamp(int(std::ceil(size.z / square)), 1, 32);
    if (tris.size() < cutTriangles || sideX * sideZ < 2) {
        order = tris;
        starts = {0, tris.size()};
        return;
    }
    std::vector<int> cell(tris.size());
    starts.assign(std::size_t(sideX * sideZ) + 1, 0);
    for (std::size_t t = 0; t < tris.size(); ++t) {
        const std::uint32_t* i = &m.indices[tris[t]];
        const glm::vec3 c = (m.positions[i[0]] + m.positions[i[1]] + m.positions[i[2]]) / 3.0f;
        const int cx = std::clamp(int((c.x - b.lo.x) / square), 0, sideX - 1);
        const int cz = std::clamp(int((c.z - b.lo.z) / square), 0, sideZ - 1);
        ++starts[std::size_t(cell[t] = cz * sideX + cx) + 1];
    }
    for (std::size_t c = 1; c < starts.size(); ++c) starts[c] += starts[c - 1];
    // A counting sort: triangles keep their order within a square.
    order.resize(tris.size());
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    for (std::size_t t = 0; t < tris.size(); ++t) order[next[std::size_t(cell[t])]++] = tris[t];
}

// A corner as the GPU sees it: where it is and its texture coordinates (which vary over a
// face), and the face's normal and colour when the corner ends a face.
struct Corner {
    std::uint32_t bits[7];
    bool operator==(const Corner& o) const { return std::memcmp(bits, o.bits, sizeof bits) == 0; }
};
struct CornerHash {
    std::size_t operator()(const Corner& c) const {
        std::uint64_t h = 1469598103934665603ull;
        for (std::uint32_t b : c.bits) h = (h ^ b) * 1099511628211ull;
        return std::size_t(h ^ (h >> 29));
    }
};

// Corners to vertex numbers, in one flat table (open addressing, linear probing): a level's
// first frame welds a few hundred thousand corners, and a node each on the heap made that
// slow, the more so with workers sharing the heap. clear() keeps the room.
class CornerTable {
public:
    const std::uint32_t* find(const Corner& c) const {
        if (slots_.empty()) return nullptr;
        for (std::size_t i = CornerHash()(c) & mask();; i = (i + 1) & mask()) {
            const Slot& s = slots_[i];
            if (!s.used) return nullptr;
            if (s.key == c) return &s.value;
        }
    }
    // Like try_emplace: a corner already there keeps its number.
    void insert(const Corner& c, std::uint32_t value) {
        if ((filled_.size() + 1) * 2 > slots_.size()) grow();
        for (std::size_t i = CornerHash()(c) & mask();; i = (i + 1) & mask()) {
            Slot& s = slots_[i];
            if (!s.used) {
                s = {c, value, true};
                filled_.push_back(std::uint32_t(i));
                return;
            }
            if (s.key == c) return;
        }
    }
    void clear() {
        for (std::uint32_t i : filled_) slots_[i].used = false;
        filled_.clear();
    }

private:
    struct Slot {
        Corner key;
        std::uint32_t value;
        bool used;
    };
    std::size_t mask() const { return slots_.size() - 1; }
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(64, old.size() * 2), Slot{});
        filled_.clear();
        for (const Slot& s : old)
            if (s.used) insert(s.key, s.value);
    }
    std::vector<Slot> slots_;            // a power of two of them, at most half used
    std::vector<std::uint32_t> filled_;  // the used slots, for clear()
};

// Builds one piece's vertices. Every face is flat (one normal and colour at its corners), and
// the shader takes both from a face's last corner, so a face is turned to end on a vertex that
// already carries its look where one exists, and its other corners reuse any vertex at their
// place: the same faces with far fewer vertices.
class Welder {
public:
    Welder(const Mesh& m, bool textured, MeshUpload& u) : m_(m), textured_(textured), u_(u) {}
    std::uint32_t vertexCount() const { return count_; }
    void clear() {
        placed_.clear();
        looks_.clear();
        count_ = 0;
        lo = glm::vec3(std::numeric_limits<float>::max());
        hi = -lo;
    }
    void add(const std::uint32_t* tri) {
        GpuVertex look;
        look.normal = packNormal(m_.normals.size() > tri[0] ? m_.normals[tri[0]] : glm::vec3(0, 1, 0));
        packColor(m_.colors.size() > tri[0] ? m_.colors[tri[0]] : glm::vec4(1.0f), look.color);
        int last = -1;
        std::uint32_t ends = 0;
        for (int r = 2; r >= 0 && last < 0; --r)
            if (const std::uint32_t* found = looks_.find(key(tri[r], &look))) {
                last = r;
                ends = *found;
            }
        if (last < 0) {
            last = 2;
            ends = make(tri[2], look);
        }
        const std::uint32_t a = placed(tri[(last + 1) % 3], look), b = placed(tri[(last + 2) % 3], look);
        u_.indices.insert(u_.indices.end(), {std::uint16_t(a), std::uint16_t(b), std::uint16_t(ends)});
    }
    glm::vec3 lo{std::numeric_limits<float>::max()}, hi{-std::numeric_limits<float>::max()};

private:
    Corner key(std::uint32_t v, const GpuVertex* look) const {
        Corner c{};
        std::memcpy(c.bits, &m_.positions[v], 12);
        if (textured_ && v < m_.uvs.size()) std::memcpy(c.bits + 3, &m_.uvs[v], 8);
        if (look) {
            c.bits[5] = look->normal;
            std::memcpy(c.bits + 6, look->color, 4);
        }
        return c;
    }
    std::uint32_t placed(std::uint32_t v, const GpuVertex& look) {
        if (const std::uint32_t* found = placed_.find(key(v, nullptr))) return *found;
        return make(v, look);
    }
    std::uint32_t make(std::uint32_t v, const GpuVertex& look) {
        GpuVertex g = look;
        g.position = m_.positions[v];
        const std::size_t size = textured_ ? sizeof(TexturedGpuVertex) : sizeof(GpuVertex);
        u_.vertices.resize(u_.vertices.size() + size);
        std::uint8_t* out = &u_.vertices[u_.vertices.size() - size];
        std::memcpy(out, &g, sizeof g);
        if (textured_) {
            const glm::vec2 uv = v < m_.uvs.size() ? m_.uvs[v] : glm::vec2(0.0f);
            std::memcpy(out + offsetof(TexturedGpuVertex, uv), &uv, sizeof uv);
        }
        lo = glm::min(lo, g.position);
        hi = glm::max(hi, g.position);
        placed_.insert(key(v, nullptr), count_);
        looks_.insert(key(v, &look), count_);
        return count_++;
    }

    const Mesh& m_;
    bool textured_;
    MeshUpload& u_;
    CornerTable placed_, looks_;
    std::uint32_t count_ = 0;
};

} // namespace

MeshUpload prepareUpload(const Mesh& m) {
    MeshUpload u;
    u.textured = !m.uvs.empty();
    Bounds all;
    for (const glm::vec3& p : m.positions) all.add(p);
    u.center = all.center();
    u.extent = all.extent();
    const std::size_t count = m.positions.size();
    std::vector<std::uint32_t> tris;
    tris.reserve(m.indices.size() / 3);
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3)
        if (m.indices[t] < count && m.indices[t + 1] < count && m.indices[t + 2] < count) tris.push_back(std::uint32_t(t));
    std::vector<std::uint32_t> order;
    std::vector<std::size_t> starts;
    orderBySquare(m, tris, all, order, starts);

    u.indices.reserve(order.size() * 3);
    Welder weld(m, u.textured, u);
    MeshUpload::Piece piece;
    auto close = [&] {
        if (piece.indexCount > 0) {
            piece.vertexCount = weld.vertexCount();
            piece.center = (weld.lo + weld.hi) * 0.5f;
            piece.extent = (weld.hi - weld.lo) * 0.5f;
            u.pieces.push_back(piece);
        }
        piece = {};
        piece.firstVertex = std::uint32_t(u.vertices.size() / u.vertexSize());
        piece.firstIndex = std::uint32_t(u.indices.size());
        weld.clear();
    };
    for (std::size_t square = 0; square + 1 < starts.size(); ++square) {
        for (std::size_t k = starts[square]; k < starts[square + 1]; ++k) {
            if (weld.vertexCount() + 3 > maxPieceVertices) close();
            weld.add(&m.indices[order[k]]);
            piece.indexCount += 3;
        }
        close();
    }
    return u;
}

std::vector<MeshUpload> prepareUploads(const std::vector<const Mesh*>& meshes) {
    std::vector<MeshUpload> forms(meshes.size());
    auto some = [&](std::size_t first, std::size_t step) {
        for (std::size_t i = first; i < meshes.size(); i += step) forms[i] = prepareUpload(*meshes[i]);
    };
#ifdef __EMSCRIPTEN__ // no threads in the browser build
    some(0, 1);
#else
    // A few workers, the caller one of them: the meshes are handed out in turn.
    const std::size_t workers = std::clamp<std::size_t>(
        std::min<std::size_t>(std::thread::hardware_concurrency(), meshes.size()), 1, 4);
    std::vector<std::future<void>> others;
    for (std::size_t w = 1; w < workers; ++w) others.push_back(std::async(std::launch::async, some, w, workers));
    some(0, workers);
    for (auto& o : others) o.get();
#endif
    return forms;
}

} // namespace platform
