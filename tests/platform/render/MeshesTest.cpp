/*
 * Builds meshes, heightfields and splines from small fixed inputs and compares them with values
 * worked out by hand, such as volumes, extents, counts and colours. Roads are tested as a chain:
 * sampled spline points feed the ribbon mesh or the levelling of a heightfield, so a sampling
 * error also shows up there. Two camera tests at the end build their own world of objects and
 * check which camera is the main one and how it projects points. The tests share no state and can
 * run in any order.
 */
#include "platform/Meshes.hpp"

#include "support/MeshChecks.hpp"
#include "support/TestWorld.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>

using namespace platform;
namespace m = platform::meshes;
using testing_support::expectConsistent;
using testing_support::signedVolume;

TEST(Meshes, ClosedSolidsWindOutwardsWithTheirVolume) {
    const double pi = 3.14159265;
    // The round solids are given the volumes of their smooth shapes, which flat facets cannot
    // match exactly. A 64-sided prism with its corners on the unit circle has a base of 32 x sin(2
    // pi / 64) = 3.1365, so 6.273 at height 2 against 6.283.
    testing_support::expectOutwardSolids({
        {"box", m::box({2, 3, 4}), 24.0},
        {"cylinder", m::cylinder(1, 2, 64), 2 * pi},
        {"cone", m::cone(1, 3, 64), pi},
        {"sphere", m::sphere(2, 3), 4.0 / 3.0 * pi * 8},
        // A prismatoid: h / 6 x (bottom + top + 4 x middle section) = (8 + 5.2 + 4 x 6.525) / 6.
        {"wedge", m::wedge({2, 1, 4}, 0.5f, 0.25f, m::colors::white, 0.2f), 6.55},
    });
}

TEST(Meshes, AppendTransformsTintsAndKeepsMirroredPartsOutward) {
    Mesh whole;
    whole.append(m::box({1, 1, 1}), glm::translate(glm::mat4(1.0f), {10, 0, 0}), {1, 0, 0, 1});
    // A negative scale mirrors the box, which reverses its triangles' winding unless append turns
    // them back. Left reversed, this part would count as -2 and the signed volume would be 1 - 2 =
    // -1 instead of 3.
    whole.append(m::box({1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}), glm::scale(glm::mat4(1.0f), {-2, 1, 1}));
    expectConsistent(whole, "appended");
    EXPECT_NEAR(signedVolume(whole), 1.0 + 2.0, 1e-4);
    // The moved box spans x 9.5 to 10.5 and the mirrored one -1 to 1, so the bounds must cover
    // both parts after their transforms.
    EXPECT_FLOAT_EQ(whole.boundsMax.x, 10.5f);
    EXPECT_FLOAT_EQ(whole.boundsMin.x, -1.0f);
    EXPECT_EQ(whole.colors.front(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(whole.colors.back(), glm::vec4(0.5f, 0.5f, 0.5f, 1));
    // The renderer uploads a changed mesh again by its version, so an append that left it alone
    // would go unseen on screen.
    const auto before = whole.version;
    whole.append(m::box({1, 1, 1}), glm::mat4(1.0f));
    EXPECT_GT(whole.version, before);
}

TEST(Meshes, FlatNormalsUnshareVertices) {
    Mesh quad;
    quad.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    quad.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    quad.indices = {0, 1, 2, 0, 2, 3};
    quad.computeFlatNormals();
    ASSERT_EQ(quad.positions.size(), 6u);
    // Six corners come from indices 0 1 2 0 2 3, so corner 3 starts the second triangle and must
    // carry the red of original vertex 0.
    EXPECT_EQ(quad.colors[3], glm::vec4(1, 0, 0, 1));
    for (auto& n : quad.normals) EXPECT_NEAR(n.y, 1.0f, 1e-6f);
}

TEST(Meshes, TerrainFollowsItsHeightfield) {
    m::Heightfield field(33, 17, 4.0f);
    field.addHills(12.0f, 40.0f, 5);
    float lo = 1e9f, hi = -1e9f;
    for (float h : field.heights) lo = std::min(lo, h), hi = std::max(hi, h);
    EXPECT_GT(hi - lo, 3.0f) << "hills expected";
    const Mesh t = m::terrain(field);
    expectConsistent(t, "terrain");
    // 33 x 17 samples make 32 x 16 cells of two triangles each, and at 4 m a cell the ground
    // measures 128 by 64 m.
    EXPECT_EQ(t.indices.size(), std::size_t(32 * 16 * 2 * 3));
    EXPECT_NEAR(t.boundsMax.x - t.boundsMin.x, 128.0f, 1e-3f);
    EXPECT_NEAR(t.boundsMax.z - t.boundsMin.z, 64.0f, 1e-3f);
    // Stepping by three relies on terrain giving each face its own three consecutive vertices.
    for (auto& n : t.normals) EXPECT_GT(n.y, 0.0f);
    // Height queries lie on the drawn triangles: check the centroid of every face.
    for (std::size_t i = 0; i < t.positions.size(); i += 3) {
        const glm::vec3 c = (t.positions[i] + t.positions[i + 1] + t.positions[i + 2]) / 3.0f;
        // Bilinear interpolation would fail here: in a cell with one corner raised by h, the
        // triangle of the other three is flat, yet bilinear gives h / 9 at its centroid.
        ASSERT_NEAR(field.heightAt(c.x, c.z), c.y, 1e-3f);
    }
    // A query far outside the grid takes the height of the nearest corner sample.
    EXPECT_FLOAT_EQ(field.heightAt(-1000, -1000), field.at(0, 0));
}

TEST(Meshes, SplinePassesThroughItsPointsAtEvenSpacing) {
    const std::vector<glm::vec3> pts = {{0, 0, 0}, {0, 0, 100}, {50, 5, 180}, {120, 0, 200}};
    const auto s = m::sampleSpline(pts, 2.0f);
    ASSERT_GT(s.size(), 100u);
    EXPECT_EQ(s.front().position, pts.front());
    EXPECT_NEAR(glm::distance(s.back().position, pts.back()), 0.0f, 1e-3f);
    for (auto& p : pts) {
        float best = 1e9f;
        for (auto& q : s) best = std::min(best, glm::distance(p, q.position));
        // Samples about 2 m apart leave no point of the curve more than about 1 m from one.
        EXPECT_LT(best, 1.1f);
    }
    for (std::size_t i = 1; i < s.size(); ++i) {
        // The first pass also pins the distance of sample 0 to zero.
        EXPECT_NEAR(s[i].distance - s[i - 1].distance, s[1].distance, 1e-3f);
        EXPECT_NEAR(glm::length(s[i].tangent), 1.0f, 1e-4f);
        EXPECT_NEAR(glm::dot(s[i].tangent, s[i].right), 0.0f, 1e-4f);
    }
    // Even steps that also end on the last point must divide the length exactly, so the spacing
    // may differ a little from the 2 m asked for.
    EXPECT_NEAR(s[1].distance, 2.0f, 0.1f);
    // Heading +z, the right-hand side is +x.
    EXPECT_GT(s[5].right.x, 0.99f);
    // A single point gives no direction to follow, so the result is empty.
    EXPECT_TRUE(m::sampleSpline({{0, 0, 0}}).empty());
}

TEST(Meshes, RoadRibbonSpansItsWidthAndPaintSitsOnTop) {
    m::RoadStyle style;
    const auto s = m::sampleSpline({{0, 0, 0}, {0, 0, 200}}, style.spacing);
    const Mesh r = m::road(s, style);
    expectConsistent(r, "road");
    const float outer = style.width * 0.5f + style.vergeWidth;
    EXPECT_NEAR(r.boundsMin.x, -outer, 1e-3f);
    EXPECT_NEAR(r.boundsMax.x, outer, 1e-3f);
    EXPECT_NEAR(r.boundsMax.z, 200.0f, 1e-3f);
    for (auto& n : r.normals) EXPECT_GT(n.y, 0.9f);
    std::size_t painted = 0, centre = 0;
    for (std::size_t i = 0; i < r.positions.size(); ++i)
        if (r.colors[i] == style.paintColor) {
            ++painted;
            // The spline lies at y 0, so paint has to be raised above it.
            EXPECT_GT(r.positions[i].y, 0.0f);
            if (std::abs(r.positions[i].x) <= style.lineWidth) ++centre;
        }
    EXPECT_GT(centre, 0u);
    // Paint near the middle is the centre line; the surplus must come from the edge lines.
    EXPECT_GT(painted, centre);
}

// Worn edges and a centre band split the asphalt across into five bands of their own
// colours; without them it is one band, as before.
TEST(Meshes, RoadAsphaltTakesItsWornEdgesAndCentreBand) {
    m::RoadStyle plain;
    // Lines, dashes and verges are switched off so that only asphalt quads are counted; their
    // vertices would upset the fivefold comparison below.
    plain.edgeLineInset = -1;
    plain.dashes = false;
    plain.vergeWidth = 0;
    const auto s = m::sampleSpline({{0, 0, 0}, {0, 0, 40}}, plain.spacing);
    const std::size_t oneBand = m::road(s, plain).positions.size();
    m::RoadStyle worn = plain;
    worn.wornEdge = 0.5f;
    worn.centreBand = 1.2f;
    worn.wornColor = {0.4f, 0.4f, 0.4f, 0.7f};
    worn.centreColor = {0.1f, 0.1f, 0.1f, 0.8f};
    const Mesh r = m::road(s, worn);
    expectConsistent(r, "worn road");
    EXPECT_EQ(r.positions.size(), oneBand * 5);
    const float half = worn.width * 0.5f;
    for (std::size_t i = 0; i < r.positions.size(); i += 4) { // one quad: its four corners
        float lo = 1e9f, hi = -1e9f;
        for (std::size_t k = i; k < i + 4; ++k) {
            lo = std::min(lo, r.positions[k].x);
            hi = std::max(hi, r.positions[k].x);
            EXPECT_EQ(r.colors[k], r.colors[i]);
        }
        // The absolute value treats left and right bands alike. The centre band runs from -0.6 to
        // 0.6, so its middle 0 is below 0.6; an edge band's middle is half - 0.25, beyond half -
        // 0.5.
        const float mid = std::abs(lo + hi) * 0.5f;
        const glm::vec4 want = mid > half - worn.wornEdge ? worn.wornColor
                               : mid < worn.centreBand * 0.5f ? worn.centreColor : worn.asphaltColor;
        EXPECT_EQ(r.colors[i], want) << "band " << lo << ".." << hi;
    }
}

TEST(Meshes, FlattenUnderRoadLevelsTheGroundBeneathIt) {
    m::Heightfield field(41, 41, 5.0f);
    field.addHills(10, 30, 1);
    const auto s = m::sampleSpline({{0, 3, -100}, {0, 3, 100}}, 2.0f);
    m::flattenUnderRoad(field, {0, 0, 0}, s, 5.0f, 10.0f, 0.1f);
    // The road at height 3 less the 0.1 clearance gives 2.9. Steps of 7 m over 5 m cells also test
    // heights between grid samples.
    for (float z = -90; z <= 90; z += 7) EXPECT_NEAR(field.heightAt(0, z), 2.9f, 1e-4f);
}

TEST(Rendering, MainCameraIsTheEnabledOneWithTheHighestDepth) {
    testing_support::TestWorld world;
    EXPECT_EQ(Camera::main(), nullptr);
    auto* a = world.make("A")->addComponent<Camera>();
    auto* bObj = world.make("B");
    auto* b = bObj->addComponent<Camera>();
    b->depth = 2;
    EXPECT_EQ(Camera::main(), b);
    bObj->setActive(false);
    EXPECT_EQ(Camera::main(), a);
    bObj->setActive(true);
    // Deactivating the object and disabling the component are separate switches, and either one
    // must take the camera out of the choice.
    b->setEnabled(false);
    EXPECT_EQ(Camera::main(), a);
    // B is still disabled, so once A is gone the answer must be null rather than a disabled
    // camera. The frame in between lets the destruction take effect.
    world.engine.destroy(&a->gameObject());
    world.frame();
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(Rendering, CameraLooksAlongItsForwardWithItsRightOnTheRight) {
    testing_support::TestWorld world;
    auto* cam = world.make("Cam")->addComponent<Camera>();
    cam->transform().localPosition = {5, 2, 0};
    cam->transform().lookAt({5, 2, 10});
    // Looking along +z with +y up, a plain right-handed view would put +x on the left, so the
    // matrices must account for the handedness.
    const glm::mat4 vp = cam->projectionMatrix(16.0f / 9.0f) * cam->viewMatrix();
    auto ndc = [&](glm::vec3 p) {
        const glm::vec4 c = vp * glm::vec4(p, 1);
        return glm::vec3(c) / c.w;
    };
    EXPECT_NEAR(ndc({5, 2, 10}).x, 0.0f, 1e-5f);
    EXPECT_GT(ndc({6, 2, 10}).x, 0.0f);   // +x appears to the right
    EXPECT_GT(ndc({5, 3, 10}).y, 0.0f);   // +y up
    EXPECT_LT(ndc({5, 2, 10}).z, 1.0f);   // in front: inside the depth range
    // Tested before the perspective divide, because dividing by a negative w would flip the signs
    // and hide that the point is behind.
    EXPECT_LT((vp * glm::vec4(5, 2, -10, 1)).w, 0.0f); // behind the camera
}

