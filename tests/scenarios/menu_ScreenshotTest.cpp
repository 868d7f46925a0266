// Offscreen frames of the four menu scenes: the screens a player sees, checked by their pixels.
#include "support/Binary.hpp"

#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <glm/glm.hpp>

namespace {
using namespace testing_support;

struct Picture {
    int width = 0, height = 0;
    std::vector<glm::vec3> px;
    bool load(const std::string& path) {
        int channels = 0;
        std::uint8_t* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
        if (!data) return false;
        px.resize(std::size_t(width) * std::size_t(height));
        for (std::size_t i = 0; i < px.size(); ++i)
            px[i] = glm::vec3(data[i * 3], data[i * 3 + 1], data[i * 3 + 2]) / 255.0f;
        stbi_image_free(data);
        return true;
    }
    // Mean colour of a small square around a pixel.
    glm::vec3 at(int x, int y, int r = 4) const {
        glm::vec3 sum(0.0f);
        int n = 0;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const int px_ = std::clamp(x + dx, 0, width - 1), py = std::clamp(y + dy, 0, height - 1);
                sum += px[std::size_t(py) * std::size_t(width) + std::size_t(px_)];
                ++n;
            }
        return sum / float(n);
    }
    int distinctColours() const {
        std::vector<int> seen;
        for (std::size_t i = 0; i < px.size(); i += 97) {
            const glm::ivec3 q = glm::ivec3(px[i] * 15.0f);
            const int key = q.r * 256 + q.g * 16 + q.b;
            if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
        }
        return int(seen.size());
    }
};

bool greenish(glm::vec3 c) { return c.g > c.r + 0.1f && c.g > c.b + 0.1f; }
bool orangeish(glm::vec3 c) { return c.r > 0.7f && c.g > 0.35f && c.g < 0.75f && c.b < 0.3f; }
bool reddish(glm::vec3 c) { return c.r > 0.6f && c.g < 0.4f && c.b < 0.4f; }

TEST(MenuScreens, FourMenuScenesDrawTheirControls) {
    TempDir dir;
    const std::string script = "frames 3\nscreenshot " + dir.file("consent.png") +
                               "\npress OnPrivacyPolicyAceepted\nwait 9\nexpect-scene MainMenuScene\nframes 3\nscreenshot " +
                               dir.file("menu.png") + "\npress Play\nwait 0.5\nexpect-scene VehicleSelectScene\nframes 3\nscreenshot " +
                               dir.file("shop.png") + "\npress GoToLevelSelection\nwait 0.5\nexpect-scene LevelSelectScene\nframes 3\nscreenshot " +
                               dir.file("levels.png") + "\n";
    // No ad fill: nothing covers the menus, and the splash does not wait for an ad.
    const auto r = runGame({"--offscreen", "--size", "1280x720", "--fixed-dt", "0.1", "--ads", "fill=0", "--data-dir",
                            dir.file("data"), "--script", dir.write("shots.txt", script)});
    if (r.status != 0 && r.err.find("cannot render offscreen") != std::string::npos) GTEST_SKIP() << r.err;
    ASSERT_EQ(r.status, 0) << r.err;

    Picture consent, menu, shop, levels;
    ASSERT_TRUE(consent.load(dir.file("consent.png")));
    ASSERT_TRUE(menu.load(dir.file("menu.png")));
    ASSERT_TRUE(shop.load(dir.file("shop.png")));
    ASSERT_TRUE(levels.load(dir.file("levels.png")));
    for (const Picture* p : {&consent, &menu, &shop, &levels}) {
        EXPECT_EQ(p->width, 1280);
        EXPECT_EQ(p->height, 720);
        EXPECT_GT(p->distinctColours(), 40) << "a picture, not a flat fill";
    }
    // Consent: the cream card, the accept button green on its right.
    const glm::vec3 card = consent.at(640, 440);
    EXPECT_GT(card.r, 0.85f);
    EXPECT_GT(card.g, 0.8f);
    EXPECT_TRUE(greenish(consent.at(760, 535))) << "accept";
    // Menu: Play in the middle, quit top right, the store bottom left.
    EXPECT_TRUE(greenish(menu.at(560, 440))) << "play";
    EXPECT_TRUE(reddish(menu.at(1211, 40))) << "quit";
    EXPECT_TRUE(orangeish(menu.at(42, 520, 3))) << "store";
    // Shop: continue bottom right, buy hidden for the free truck, the 3D yard behind.
    EXPECT_TRUE(greenish(shop.at(1150, 650))) << "continue";
    EXPECT_TRUE(greenish(shop.at(640, 700, 2)) || greenish(shop.at(300, 450, 2))) << "grass in the yard";
    // Level map: level 1 open (orange), level 2 under its lock (dark).
    EXPECT_TRUE(orangeish(levels.at(80, 240))) << "level 1";
    const glm::vec3 locked = levels.at(250, 240);
    EXPECT_LT(locked.r + locked.g + locked.b, 1.2f) << "level 2 locked";
}

} // namespace
