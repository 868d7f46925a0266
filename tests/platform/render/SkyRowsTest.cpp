// Which rows of pixels the sky leaves to the clear colour or draws with the cube map alone:
// checked against the elevation of every pixel's view direction. No GL.
#include "platform/render/Sky.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace platform;

namespace {

struct View {
    const char* name;
    float pitch, roll, yaw; // degrees; pitch < 0 looks down
};

// The inverse of projection x rotation, as the renderer hands it to the sky.
glm::mat4 inverseViewProj(const View& v, float aspect) {
    glm::mat4 rot(1.0f);
    rot = glm::rotate(rot, glm::radians(v.roll), glm::vec3(0, 0, 1));
    rot = glm::rotate(rot, glm::radians(-v.pitch), glm::vec3(1, 0, 0));
    rot = glm::rotate(rot, glm::radians(v.yaw), glm::vec3(0, 1, 0));
    const glm::mat4 mirror = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)); // the view looks along +z
    return glm::inverse(glm::perspective(glm::radians(60.0f), aspect, 0.3f, 1500.0f) * rot * mirror);
}

float elevation(const glm::mat4& inv, float x, float y) {
    const glm::vec4 p = inv * glm::vec4(x, y, 1.0f, 1.0f);
    const glm::vec3 d = glm::normalize(glm::vec3(p) / p.w);
    return std::asin(d.y);
}

} // namespace

TEST(SkyRows, RowsLeftOrSimplifiedHoldNoPixelThatNeedsMore) {
    const int width = 160, height = 90;
    RenderSettings forest;
    forest.forestHeight = 0.03f;
    RenderSettings ridges;
    ridges.ridgeHeight = 0.13f;
    RenderSettings plain; // neither: the gradient reaches the fog colour a quarter down
    std::vector<View> views = {{"level", 0, 0, 0}, {"chase", -12, 0, 40}, {"upside down", -5, 180, 0}};
    for (float pitch = -80; pitch <= 80; pitch += 20) // and every pitch with every roll
        for (float roll = 0; roll < 360; roll += 30) views.push_back({"grid", pitch, roll, pitch + roll});
    for (const RenderSettings* s : {&forest, &ridges, &plain}) {
        const bool silhouettes = s->forestHeight > 0 || s->ridgeHeight > 0;
        const float lowest = silhouettes ? 0.0f : -std::asin(0.25f);
        const float highest = std::max(s->forestHeight + 0.002f, s->ridgeHeight + 0.004f);
        for (const View& v : views) {
            SCOPED_TRACE(::testing::Message() << v.name << " pitch " << v.pitch << " roll " << v.roll);
            const glm::mat4 inv = inverseViewProj(v, float(width) / float(height));
            const Sky::Rows r = Sky::rows(*s, inv, height);
            ASSERT_LE(0, r.silhouettesFrom);
            ASSERT_LE(r.silhouettesFrom, r.aboveFrom);
            ASSERT_LE(r.aboveFrom, height);
            if (!silhouettes) {
                EXPECT_EQ(r.silhouettesFrom, r.aboveFrom);
            }
            for (int row = 0; row < height; ++row) {
                const float y = (float(row) + 0.5f) / float(height) * 2.0f - 1.0f;
                for (int col = 0; col < width; ++col) {
                    const float e = elevation(inv, (float(col) + 0.5f) / float(width) * 2.0f - 1.0f, y);
                    if (row < r.silhouettesFrom) {
                        ASSERT_LT(e, lowest) << "row " << row << " col " << col;
                    }
                    if (silhouettes && row >= r.aboveFrom) {
                        ASSERT_GT(e, highest) << "row " << row << " col " << col;
                    }
                }
            }
        }
    }
    // A level view leaves the lower half to the clear colour and draws most of the upper half
    // with the cube map alone.
    const Sky::Rows level = Sky::rows(forest, inverseViewProj(views[0], float(width) / float(height)), height);
    EXPECT_GE(level.silhouettesFrom, height / 2 - 3);
    EXPECT_LE(level.aboveFrom, height / 2 + 10);
}
