/*
 * Answers two questions about a sampled centre line: where a distance along it lies, and which
 * distance lies nearest a position. The constructor builds both indexes once, and the look-ups
 * only read them. at() goes through the metre table, while project() scans a window of pieces,
 * searches the grid outward from the position, or reads a Landmark worked out beforehand. Nearness
 * is measured on the ground plane, so height plays no part in it. Equal distances go to the
 * earlier piece in both the scans and the Landmark tables, which keeps their answers alike.
 */
#include "scenes/level/RoadPath.hpp"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
constexpr float cellSize = 16.0f; // m, the side of a square of the piece grid

glm::vec2 flat(const glm::vec3& v) { return {v.x, v.z}; }
} // namespace

// The samples must come in order of rising distance: the last one gives the length, and the
// look-ups step forward through them.
RoadPath::RoadPath(std::vector<platform::meshes::RoadSample> samples, float width)
    : samples_(std::move(samples)), width_(width) {
    length_ = samples_.empty() ? 0 : samples_.back().distance;
    buildIndex();
}

void RoadPath::buildIndex() {
    if (samples_.size() < 2) return;
    // One entry for each whole metre, both ends included: a length of 10.4 gives 12 entries, 0 to
    // 11. The last then holds samples_.size(), as no sample lies at or past 11 m.
    const auto metres = std::size_t(std::max(0.0f, std::ceil(length_))) + 1;
    byMetre_.resize(metres);
    std::size_t i = 0;
    for (std::size_t m = 0; m < metres; ++m) {
        while (i < samples_.size() && samples_[i].distance < float(m)) ++i;
        byMetre_[m] = std::uint32_t(i);
    }

    glm::vec2 lo = flat(samples_[0].position), hi = lo;
    for (const auto& s : samples_) {
        lo = glm::min(lo, flat(s.position));
        hi = glm::max(hi, flat(s.position));
    }
    gridOrigin_ = lo;
    // The extra column takes in points on the far edge: an extent of 32 m gives 3 columns, and a
    // point at 32 falls in the third.
    gridCols_ = int((hi.x - lo.x) / cellSize) + 1;
    gridRows_ = int((hi.y - lo.y) / cellSize) + 1;
    // Gives the squares of the piece's bounding rectangle. A slanting piece may be listed in
    // squares it misses, which costs a distance test but cannot change the answer; leaving out a
    // square it crosses could.
    auto cellRange = [&](std::size_t piece, int& c0, int& c1, int& r0, int& r1) {
        const glm::vec2 a = flat(samples_[piece].position) - gridOrigin_, b = flat(samples_[piece + 1].position) - gridOrigin_;
        c0 = int(std::min(a.x, b.x) / cellSize), c1 = int(std::max(a.x, b.x) / cellSize);
        r0 = int(std::min(a.y, b.y) / cellSize), r1 = int(std::max(a.y, b.y) / cellSize);
    };
    // Counted first, then filled: one flat array for every square.
    cellStart_.assign(std::size_t(gridCols_) * std::size_t(gridRows_) + 1, 0);
    for (std::size_t p = 0; p + 1 < samples_.size(); ++p) {
        int c0, c1, r0, r1;
        cellRange(p, c0, c1, r0, r1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) ++cellStart_[std::size_t(r) * std::size_t(gridCols_) + std::size_t(c) + 1];
    }
    // Counts were stored one place late, so the running sum turns them into starts: counts 2, 0, 3
    // become 0, 2, 2, 5, and the third square owns entries 2 to 4.
    for (std::size_t k = 1; k < cellStart_.size(); ++k) cellStart_[k] += cellStart_[k - 1];
    cellPieces_.resize(cellStart_.back());
    // A write position for each square, kept apart so that cellStart_ stays intact while the lists
    // fill.
    std::vector<std::uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (std::size_t p = 0; p + 1 < samples_.size(); ++p) {
        int c0, c1, r0, r1;
        cellRange(p, c0, c1, r0, r1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) cellPieces_[fill[std::size_t(r) * std::size_t(gridCols_) + std::size_t(c)]++] = std::uint32_t(p);
    }
}

// Returns samples_.size() when `along` is past the last sample, so callers must clamp before they
// index.
std::size_t RoadPath::sampleFrom(float along) const {
    if (byMetre_.empty()) return 0;
    // From the first sample at or past the whole metre at or below `along`: a step or none.
    const float last = float(byMetre_.size() - 1);
    const float m = along > 0 ? std::min(std::floor(along), last) : 0.0f; // NaN: the start
    std::size_t i = byMetre_[std::size_t(m)];
    while (i < samples_.size() && samples_[i].distance < along) ++i;
    return i;
}

RoadPoint RoadPath::at(float along) const {
    RoadPoint p;
    if (samples_.empty()) return p;
    along = std::clamp(along, 0.0f, length_);
    std::size_t i = sampleFrom(along);
    // A distance of 0 finds sample 0, which has none before it; raising it to 1 gives a pair to
    // blend.
    i = std::clamp<std::size_t>(i, 1, samples_.size() - 1);
    const auto& b = samples_[i];
    const auto& a = samples_[i - 1];
    // The floor keeps the division finite when two samples share a distance.
    const float span = std::max(b.distance - a.distance, 1e-4f);
    const float t = std::clamp((along - a.distance) / span, 0.0f, 1.0f);
    p.position = glm::mix(a.position, b.position, t);
    p.tangent = glm::normalize(glm::mix(a.tangent, b.tangent, t));
    // The tangent's height is left out, so `right` stays level on a slope and a sideways offset
    // does not change height.
    p.right = glm::normalize(glm::vec3(p.tangent.z, 0, -p.tangent.x)); // +x for travel along +z
    return p;
}

void RoadPath::nearestOn(std::size_t i, glm::vec2 q, float& d2, float& t) const {
    const glm::vec2 a = flat(samples_[i].position), b = flat(samples_[i + 1].position);
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A piece with no length on the ground counts as its first sample.
    t = len2 > 1e-9f ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const glm::vec2 c = a + ab * t;
    d2 = glm::dot(q - c, q - c);
}

void RoadPath::consider(std::size_t i, glm::vec2 q, float& best, std::size_t& bestPiece, float& bestT) const {
    float d2 = 0, t = 0;
    nearestOn(i, q, d2, t);
    // Of equally near pieces the first along the road wins, whatever order they come in.
    if (d2 < best || (d2 == best && i < bestPiece)) {
        best = d2;
        bestPiece = i;
        bestT = t;
    }
}

// Gives a half-open range, from .. to - 1. With samples every 2 m, a hint of 20 and a window of 5,
// sampleFrom() finds samples 8 and 13, so the range is pieces 7 to 12, or 14 m to 26 m.
void RoadPath::pieces(float hint, float window, std::size_t& from, std::size_t& to) const {
    const std::size_t lo = sampleFrom(hint - window), last = sampleFrom(hint + window);
    // One piece back, because the piece that ends at sample `lo` is the one the window's start
    // falls in.
    from = lo > 0 ? lo - 1 : 0;
    to = std::min(samples_.size() - 1, last);
}

namespace {
// Squared distances a projection may pick: below its starting 1e30 (so never a NaN).
bool counts(float gap) { return gap < 1e30f; }

// Of two pieces, the one a scan from the start would keep: the nearer, the first when as near.
std::uint32_t nearer(const std::vector<float>& gap, std::uint32_t first, std::uint32_t later) {
    if (!counts(gap[later])) return first;
    return !counts(gap[first]) || gap[later] < gap[first] ? later : first;
}
} // namespace

RoadPath::Landmark RoadPath::landmark(glm::vec3 pos) const {
    Landmark mark;
    const glm::vec2 q = flat(pos);
    for (std::size_t i = 0; i + 1 < samples_.size(); ++i) {
        float d2 = 0, t = 0;
        nearestOn(i, q, d2, t);
        mark.gap.push_back(d2);
        mark.along.push_back(glm::mix(samples_[i].distance, samples_[i + 1].distance, t));
    }
    const std::size_t n = mark.gap.size();
    if (n == 0) return mark;
    mark.nearest.emplace_back(n);
    for (std::size_t i = 0; i < n; ++i) mark.nearest[0][i] = std::uint32_t(i);
    // Each level doubles the span by comparing two neighbouring halves of the level before. Five
    // pieces give levels of 5, 4 and 2 entries, for spans of 1, 2 and 4. `half` refers into
    // mark.nearest, so it must not be used after the push_back.
    for (std::size_t span = 2; span <= n; span *= 2) {
        const std::vector<std::uint32_t>& half = mark.nearest.back();
        std::vector<std::uint32_t> level(n - span + 1);
        for (std::size_t i = 0; i < level.size(); ++i) level[i] = nearer(mark.gap, half[i], half[i + span / 2]);
        mark.nearest.push_back(std::move(level));
    }
    return mark;
}

float RoadPath::project(const Landmark& mark, float hint, float window) const {
    // A landmark belongs to the road that made it; one with a different number of pieces gives 0.
    if (samples_.size() < 2 || mark.gap.size() + 1 != samples_.size() || mark.nearest.empty()) return 0;
    std::size_t from = 0, to = 0;
    pieces(hint, window, from, to);
    if (from >= to) return 0;
    // Two spans of a power of two that cover from .. to - 1 between them.
    std::size_t k = 0;
    while (std::size_t(2) << k <= to - from) ++k;
    // For pieces 7 to 12, k is 2 and the spans are 7 to 10 and 9 to 12. The overlap is harmless
    // when looking for a minimum, and passing the earlier span first keeps ties with the earlier
    // piece.
    const std::uint32_t i = nearer(mark.gap, mark.nearest[k][from], mark.nearest[k][to - (std::size_t(1) << k)]);
    return counts(mark.gap[i]) ? mark.along[i] : 0.0f;
}

// `side` is cleared first, so each early return leaves it at 0 along with a distance of 0.
float RoadPath::project(glm::vec3 pos, float& side, float hint, float window) const {
    side = 0;
    if (samples_.size() < 2) return 0;
    const glm::vec2 q = flat(pos);
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return 0;
    float best = 1e30f, t = 0;
    std::size_t piece = samples_.size();
    const glm::vec2 g = (q - gridOrigin_) / cellSize;
    // Clamped before the conversion to int, which a far-off position would overflow. -1 or the
    // grid's size marks a position off the grid, and floor keeps -0.5 from rounding into column 0.
    const int c = int(std::floor(std::clamp(g.x, -1.0f, float(gridCols_)))), r = int(std::floor(std::clamp(g.y, -1.0f, float(gridRows_))));
    if (window > 0) {
        std::size_t from = 0, to = 0;
        pieces(hint, window, from, to);
        for (std::size_t i = from; i < to; ++i) consider(i, q, best, piece, t);
    } else if (c < 0 || r < 0 || c >= gridCols_ || r >= gridRows_) {
        for (std::size_t i = 0; i + 1 < samples_.size(); ++i) consider(i, q, best, piece, t); // off the grid
    } else {
        // Rings of squares round q's, until no piece outside them can be nearer.
        const int far = std::max({c, r, gridCols_ - 1 - c, gridRows_ - 1 - r});
        for (int ring = 0; ring <= far; ++ring) {
            for (int rr = r - ring; rr <= r + ring; ++rr) {
                if (rr < 0 || rr >= gridRows_) continue;
                const bool edgeRow = rr == r - ring || rr == r + ring;
                // The top and bottom rows of a ring are walked whole, the rows between only at
                // their two ends. Ring 2 thus visits 5 + 5 + 3 * 2 = 16 squares and none from the
                // rings inside it.
                for (int cc = c - ring; cc <= c + ring; cc += edgeRow ? 1 : 2 * std::max(ring, 1)) {
                    if (cc < 0 || cc >= gridCols_) continue;
                    const std::size_t cell = std::size_t(rr) * std::size_t(gridCols_) + std::size_t(cc);
                    for (std::uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) consider(cellPieces_[k], q, best, piece, t);
                }
            }
            // Every piece not seen yet lies wholly outside these squares: `ring` squares from q at least.
            const float reach = float(ring) * cellSize;
            // After ring 1 an unseen piece is at least 16 m away, so a best of 256 or less settles
            // it. Ring 0 has a reach of 0 and ends the search only for a point right on the line.
            if (piece < samples_.size() && best <= reach * reach) break;
        }
    }
    if (piece >= samples_.size()) return 0;
    const glm::vec2 a = flat(samples_[piece].position), b = flat(samples_[piece + 1].position);
    const glm::vec2 cpt = a + (b - a) * t;
    // Uses the `right` of the piece's first sample, flattened; positive is to the right of travel.
    side = glm::dot(q - cpt, flat(samples_[piece].right));
    return glm::mix(samples_[piece].distance, samples_[piece + 1].distance, t);
}

// Compares the headings at the two ends of the stretch, so bends that cancel out within it do not
// show. A turn of 0.5 rad over 50 m gives 0.01, a radius of 100 m. The divisor is at least 1 m, so
// a tiny `ahead` cannot blow the result up.
float RoadPath::curvatureAhead(float along, float ahead) const {
    const RoadPoint a = at(along), b = at(along + ahead);
    const float cross = a.tangent.z * b.tangent.x - a.tangent.x * b.tangent.z; // positive: b turned right
    const float angle = std::atan2(cross, glm::dot(a.tangent, b.tangent));
    return angle / std::max(ahead, 1.0f);
}

} // namespace game
