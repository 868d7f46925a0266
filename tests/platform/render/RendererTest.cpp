// Pixels of real frames, rendered offscreen (SDL's offscreen driver, GL ES 3 on llvmpipe).
#include "platform/Audio.hpp"
#include "platform/Display.hpp"
#include "platform/Input.hpp"
#include "platform/Gui.hpp"
#include "platform/Meshes.hpp"
#include "scenes/content/PropMeshes.hpp"
#include "scenes/content/VehicleMeshes.hpp"
#include "platform/Rendering.hpp"
#include "platform/Services.hpp"
#include "platform/TerrainRenderer.hpp"
#include "platform/Textures.hpp"
#include "platform/Ui.hpp"
#include "platform/render/Sky.hpp"

#include "platform/render/Gl.hpp"
#include "support/TestWorld.hpp"

#include <SDL2/SDL.h>
#include "support/Picture.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <tuple>
#include <unistd.h>

using namespace platform;
namespace m = platform::meshes;
namespace content = game::content;

namespace {

using testing_support::Picture;

float brightness(glm::vec3 c) { return (c.r + c.g + c.b) / 3.0f; }

// Elements a mesh's CPU-side arrays still have room for: 0 once it let go of its data.
std::size_t heldCapacity(const Mesh& m) {
    return m.positions.capacity() + m.normals.capacity() + m.colors.capacity() + m.uvs.capacity() +
           m.indices.capacity();
}

::testing::AssertionResult near(glm::vec3 got, glm::vec3 want, float tolerance = 0.04f) {
    if (glm::all(glm::lessThanEqual(glm::abs(got - want), glm::vec3(tolerance))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), want ("
                                         << want.r << ", " << want.g << ", " << want.b << ")";
}

// Draws a texture turned about its centre, through the GUI transform.
class TurnedImage : public Component {
public:
    Rect rect;
    float degrees = 0;
    TextureId texture = 0;
    void onGui() override {
        Gui& gui = Gui::current();
        const glm::mat3 saved = gui.matrix();
        gui.rotateAroundPivot(degrees, rect.center());
        gui.drawTexture(rect, texture);
        gui.setMatrix(saved);
    }
};

class RendererTest : public ::testing::Test {
protected:
    static constexpr int width = 320, height = 180;

    void SetUp() override {
        DisplayOptions o;
        o.offscreen = true;
        o.width = width;
        o.height = height;
        o.vsync = false;
        o.card = card;
        dataDir = std::filesystem::temp_directory_path() / ("th_render_data_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dataDir);
        o.dataDir = dataDir.string();
        std::string error;
        display = createDisplay(world.engine, o, error);
        if (!display) GTEST_SKIP() << "no OpenGL ES 3 context offscreen: " << error;
        file = std::filesystem::temp_directory_path() / ("th_render_" + std::to_string(::getpid()) + ".png");
    }
    void TearDown() override {
        // TH_RENDER_SHOTS=DIR keeps each test's last frame for a look.
        if (const char* dir = std::getenv("TH_RENDER_SHOTS"); dir && std::filesystem::exists(file))
            std::filesystem::copy_file(file, std::filesystem::path(dir) /
                                                 (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png"),
                                       std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(file);
        std::filesystem::remove_all(dataDir);
    }

    Picture shoot() {
        world.frame();
        std::string error;
        EXPECT_TRUE(display->screenshot(file.string(), error)) << error;
        return Picture::load(file.string());
    }

    Camera* camera(glm::vec3 at, glm::vec3 target) {
        GameObject* o = world.make("Main Camera");
        o->transform().localPosition = at;
        o->transform().lookAt(target);
        return o->addComponent<Camera>();
    }
    MeshRenderer* object(const std::string& name, MeshRef mesh, glm::vec3 at, glm::vec4 color = glm::vec4(1.0f)) {
        GameObject* o = world.make(name);
        o->transform().localPosition = at;
        auto* r = o->addComponent<MeshRenderer>();
        r->mesh = std::move(mesh);
        auto mat = std::make_shared<Material>();
        mat->color = color;
        r->setMaterial(mat);
        return r;
    }
    // Where a world point lands in the picture (top-left origin).
    glm::vec2 pixelOf(const Camera& cam, glm::vec3 p) const {
        const glm::vec4 c = cam.projectionMatrix(float(width) / float(height)) * cam.viewMatrix() * glm::vec4(p, 1.0f);
        const glm::vec3 ndc = glm::vec3(c) / c.w;
        return {(ndc.x * 0.5f + 0.5f) * float(width), (0.5f - ndc.y * 0.5f) * float(height)};
    }

    // Yellow pixels (text drawn in yellow) inside a rectangle.
    static int yellowIn(const Picture& pic, const Rect& r) {
        int n = 0;
        for (int y = int(r.y); y < int(r.y + r.height); ++y)
            for (int x = int(r.x); x < int(r.x + r.width); ++x) {
                const glm::vec3 c = pic.at(x, y);
                if (c.r > 0.9f && c.g > 0.9f && c.b < 0.3f) ++n;
            }
        return n;
    }

    testing_support::TestWorld world;
    std::unique_ptr<Display> display;
    std::filesystem::path file, dataDir;
    std::optional<LoadingCard> card; // set before SetUp: the window opens with it
};

class LoadingCardTest : public RendererTest {
protected:
    LoadingCardTest() {
        LoadingCard c;
        c.background = {0.06f, 0.16f, 0.08f, 1.0f};
        c.title = "TIMBER HAUL";
        c.caption = "Loading...";
        c.captionPx = 30.0f * 720.0f / float(height); // 30 pixels high here, as the label below
        card = c;
    }
};

} // namespace

TEST_F(RendererTest, SkyGroundAndSunlitSidesOfABox) {
    RenderSettings& rs = RenderSettings::current();
    rs.sunDirection = glm::normalize(glm::vec3(-1.0f, -1.0f, 0.0f)); // light travels towards -x
    rs.fogStart = 500;
    rs.fogEnd = 1000;
    Camera* cam = camera({6, 3, -6}, {0, 1, 0});
    object("Ground", m::share(m::plane({400, 400}, m::colors::grass)), {0, 0, 0});
    object("Box", m::share(m::box({2, 2, 2})), {0, 1, 0}, {0.8f, 0.8f, 0.8f, 1});
    const Picture pic = shoot();
    ASSERT_EQ(pic.width, width);
    ASSERT_EQ(pic.height, height);

    // Sky: the top row is the gradient between the horizon and the zenith colours.
    const glm::vec3 top = pic.at(width / 2, 0);
    EXPECT_GT(top.b, top.r + 0.1f);
    EXPECT_GE(top.b, std::min(rs.skyTop.b, rs.skyHorizon.b) - 0.03f);
    EXPECT_LE(top.r, std::max(rs.skyTop.r, rs.skyHorizon.r) + 0.03f);

    // Ground: lit grass in front of the camera, away from the box's shadow.
    const glm::vec3 ground = pic.at(pixelOf(*cam, {4, 0, -1}));
    const glm::vec3 grass(m::colors::grass);
    EXPECT_GT(ground.g, ground.r);
    EXPECT_GT(ground.g, ground.b);
    EXPECT_TRUE(near(ground, grass * (rs.ambientColor + rs.sunColor * 0.7071f), 0.06f));

    // The +x face looks towards the sun, the -z face away from it.
    const glm::vec3 litFace = pic.at(pixelOf(*cam, {1, 1, 0}));
    const glm::vec3 darkFace = pic.at(pixelOf(*cam, {0, 1, -1}));
    EXPECT_GT(brightness(litFace), brightness(darkFace) + 0.2f);
    EXPECT_TRUE(near(darkFace, glm::vec3(0.8f) * rs.ambientColor, 0.05f));

    // The box's shadow falls on the ground on the side away from the sun.
    const glm::vec3 shaded = pic.at(pixelOf(*cam, {-2.5f, 0, -0.6f}));
    const glm::vec3 open = pic.at(pixelOf(*cam, {-2.5f, 0, -3}));
    EXPECT_GT(brightness(open), brightness(shaded) + 0.1f);
    EXPECT_TRUE(near(shaded, grass * rs.ambientColor, 0.05f));
}

TEST_F(RendererTest, SkyIsWorkedOutAgainWhenItsSettingsChangeAndKeepsItsHorizonBands) {
    RenderSettings& rs = RenderSettings::current();
    Camera* cam = camera({0, 0, 0}, {0, 0.35f, 1}); // the horizon in the lower part of the picture
    const glm::vec2 high = pixelOf(*cam, {0, 4, 10}), justAbove = pixelOf(*cam, {0, 0.08f, 10});
    EXPECT_TRUE(near(shoot().at(high), glm::mix(rs.skyHorizon, rs.skyTop, std::pow(0.37f, 0.6f)), 0.05f));
    rs.skyTop = {0.9f, 0.1f, 0.1f};
    EXPECT_GT(shoot().at(high).r, 0.6f) << "a new top colour shows in the next frame";
    rs.forestHeight = 0.02f; // radians: the band covers the horizon's first degree at least
    rs.forestColor = {0.1f, 0.3f, 0.1f};
    EXPECT_TRUE(near(shoot().at(justAbove), rs.forestColor, 0.03f));
}

TEST_F(RendererTest, WaterShowsItsBodyBelowTheEyeMirrorsTheSkyFarOffAndRipples) {
    RenderSettings& rs = RenderSettings::current();
    rs.fogStart = 2000;
    rs.fogEnd = 3000;
    rs.sunDirection = glm::normalize(glm::vec3(0.3f, -0.8f, -0.5f)); // behind the camera: no glint in view
    Camera* cam = camera({0, 4, 0}, {0, 0, 12});
    MeshRenderer* lake = object("Lake", m::share(m::plane({800, 800}, glm::vec4(1.0f))), {0, 0, 0});
    auto water = std::make_shared<Material>(*lake->material());
    water->water = true;
    water->color = {0.10f, 0.22f, 0.26f, 1.0f};
    lake->setMaterial(water);
    lake->castShadows = false;
    const glm::vec2 below = pixelOf(*cam, {0, 0, 2}), far = pixelOf(*cam, {0, 0, 300});
    const Picture first = shoot();
    // Looking down into it: the body's colour in the sun, hardly any sky.
    const glm::vec3 body = glm::vec3(water->color) * (rs.ambientColor + rs.sunColor * 0.8f);
    EXPECT_TRUE(near(first.at(below), body, 0.07f));
    // Toward the horizon it turns into a mirror of the sky there.
    EXPECT_TRUE(near(first.at(far), rs.skyHorizon, 0.12f));
    EXPECT_GT(brightness(first.at(far)), brightness(first.at(below)) + 0.3f);
    // The ripples move with time.
    world.frames(40);
    const Picture later = shoot();
    float moved = 0;
    for (int y = height / 2 + 4; y < height; y += 3)
        for (int x = 0; x < width; x += 3) moved = std::max(moved, glm::length(later.at(x, y) - first.at(x, y)));
    EXPECT_GT(moved, 0.03f);
    // One draw for the water, one for the sky.
    EXPECT_EQ(display->counters()->drawCalls, 2);

    // A low sun ahead glints where the water mirrors it: 4 m up, looking 0.3 up per metre
    // ahead, the mirror point is 13.3 m out.
    rs.sunDirection = glm::normalize(glm::vec3(0, -0.3f, -1));
    const glm::vec2 mirror = pixelOf(*cam, {0, 0, 4 / 0.3f}), aside = pixelOf(*cam, {12, 0, 4 / 0.3f});
    const Picture glint = shoot();
    float brightest = 0;
    for (int dy = -8; dy <= 8; ++dy)
        for (int dx = -8; dx <= 8; ++dx) brightest = std::max(brightest, brightness(glint.at(mirror + glm::vec2(dx, dy))));
    EXPECT_GT(brightest, 0.9f);
    EXPECT_GT(brightest, brightness(glint.at(aside)) + 0.3f);
}

TEST_F(RendererTest, SharedMeshesDrawInstancedAndHiddenOnesAreCulled) {
    RenderSettings::current().shadows = false;
    camera({0, 2, -10}, {0, 2, 0});
    const MeshRef post = m::share(content::roadPost());
    for (int i = 0; i < 50; ++i) object("Post", post, {float(i % 10) - 5.0f, 0, float(i / 10) * 2.0f});
    for (int i = 0; i < 50; ++i) object("Behind", post, {0, 0, -40.0f - float(i)});
    const long postTriangles = long(post->indices.size() / 3);
    shoot();
    // One instanced call for the visible posts and one for the sky's dome; no UI in this scene.
    EXPECT_EQ(display->counters()->drawCalls, 2);
    const long skyTriangles = long(Sky::meshFor(RenderSettings::current()).indices.size() / 3);
    EXPECT_EQ(display->counters()->triangles, postTriangles * 50 + skyTriangles);
}

TEST_F(RendererTest, ChangedMeshesAreUploadedAgain) {
    RenderSettings::current().shadows = false;
    Camera* cam = camera({0, 0, -10}, {0, 0, 0});
    cam->drawSky = false;
    cam->clearColor = {0, 0, 0, 1};
    auto mesh = m::share(m::box({2, 2, 2}, {1, 0, 0, 1}));
    mesh->keepData = true;
    MeshRenderer* r = object("Box", mesh, {0, 0, 0});
    r->setMaterial(std::make_shared<Material>());
    r->material()->unlit = true;
    EXPECT_TRUE(near(shoot().at(width / 2, height / 2), {1, 0, 0}));
    for (auto& c : mesh->colors) c = {0, 0, 1, 1};
    ++mesh->version;
    EXPECT_TRUE(near(shoot().at(width / 2, height / 2), {0, 0, 1}));
    // The main material can be replaced at run time.
    auto green = std::make_shared<Material>();
    green->unlit = true;
    green->color = {0, 1, 0, 1};
    for (auto& c : mesh->colors) c = glm::vec4(1.0f);
    ++mesh->version;
    r->setMaterial(green);
    EXPECT_TRUE(near(shoot().at(width / 2, height / 2), {0, 1, 0}));
}

TEST_F(RendererTest, PanelColoursOnlyItsRectangle) {
    GameObject* canvas = world.make("Canvas");
    canvas->addComponent<Canvas>()->referenceResolution = {float(width), float(height)};
    GameObject* panel = world.make("Panel", canvas);
    panel->addComponent<RectTransform>()->at({0, 0}, {100, 60}, {0.5f, 0.5f});
    panel->addComponent<Image>()->color = {1, 0, 0, 1};
    const Picture pic = shoot();
    const Rect r = panel->getComponent<RectTransform>()->pixelRect();
    ASSERT_GT(r.width, 10.0f);
    EXPECT_TRUE(near(pic.at(int(r.x + 3), int(r.y + 3)), {1, 0, 0}));
    EXPECT_TRUE(near(pic.at(int(r.x + r.width - 3), int(r.y + r.height - 3)), {1, 0, 0}));
    for (glm::vec2 outside : {glm::vec2(r.x - 3, r.y + r.height / 2), glm::vec2(r.x + r.width + 3, r.y + 3),
                              glm::vec2(r.x + r.width / 2, r.y - 3), glm::vec2(r.x + r.width / 2, r.y + r.height + 3)})
        EXPECT_LT(pic.at(outside).r, 0.9f) << outside.x << "," << outside.y;
}

TEST_F(RendererTest, TurnedImageMovesItsCorners) {
    const TextureId white = Textures::create("test-white", 2, 2, std::vector<std::uint8_t>(16, 255));
    auto* img = world.make("Turned")->addComponent<TurnedImage>();
    img->rect = {110, 40, 100, 100};
    img->texture = white;
    const Picture straight = shoot();
    img->degrees = 45;
    const Picture turned = shoot();
    const glm::vec2 corner(113, 43), beyondTop(160, 36); // inside the top-left corner; above the top edge
    EXPECT_TRUE(near(straight.at(corner), {1, 1, 1}));
    EXPECT_LT(brightness(straight.at(beyondTop)), 0.95f);
    EXPECT_LT(brightness(turned.at(corner)), 0.95f) << "the corner turned away";
    EXPECT_TRUE(near(turned.at(beyondTop), {1, 1, 1})) << "the diamond's tip reaches above the old edge";
    EXPECT_TRUE(near(turned.at(160, 90), {1, 1, 1}));
}

namespace {

// Half-clear red shapes over black, each with the distance from a GUI point to its outline
// (negative inside).
struct Shape {
    const char* name;
    Rect rect;           // the box, or the circle's bounds
    float rounding = 0;  // corner radius; a circle when it is half the width
    float degrees = 0;   // turned about the box's centre
};

float distanceTo(const Shape& s, glm::vec2 p) {
    const glm::vec2 centre = s.rect.center(), half{s.rect.width * 0.5f, s.rect.height * 0.5f};
    const float a = glm::radians(-s.degrees), c = std::cos(a), sn = std::sin(a);
    const glm::vec2 d = p - centre;
    const glm::vec2 local{c * d.x - sn * d.y, sn * d.x + c * d.y};
    const glm::vec2 q = glm::abs(local) - half + glm::vec2(s.rounding);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - s.rounding;
}

class Shapes : public Component {
public:
    std::vector<Shape> shapes;
    void onGui() override {
        Gui& gui = Gui::current();
        gui.drawRect({0, 0, 4000, 4000}, {0, 0, 0, 1});
        for (const Shape& s : shapes) {
            const glm::vec4 red{1, 0, 0, 0.5f};
            if (s.rounding * 2 >= s.rect.width) {
                gui.circle(s.rect.center(), s.rect.width * 0.5f, red);
                continue;
            }
            const glm::mat3 saved = gui.matrix();
            gui.rotateAroundPivot(s.degrees, s.rect.center());
            gui.drawRect(s.rect, red, s.rounding);
            gui.setMatrix(saved);
        }
    }
};

} // namespace

// However the 2D layers cut a shape into triangles, a translucent fill must cover each
// pixel inside it exactly once (no seam blended twice, no gap) and nothing outside it.
TEST_F(RendererTest, TranslucentShapesBlendOnceInsideAndLeaveTheOutsideAlone) {
    auto* drawn = world.make("Shapes")->addComponent<Shapes>();
    drawn->shapes = {
        {"rounded panel", {10, 10, 90, 60}, 14},
        {"rounded panel between pixels", {110.3f, 10.6f, 90.4f, 60.2f}, 14},
        {"small rounding", {215, 12, 90, 56}, 3},
        {"plain panel", {10, 100, 60, 60}},
        {"plain panel between pixels", {80.5f, 100.25f, 50.5f, 60}},
        {"circle", {140, 100, 60, 60}, 30},
        {"turned panel", {230, 105, 60, 50}, 0, 30},
    };
    const Picture pic = shoot();
    for (const Shape& s : drawn->shapes) {
        int inside = 0, wrong = 0;
        for (int y = int(s.rect.y) - 4; y < int(s.rect.y + s.rect.height) + 4; ++y)
            for (int x = int(s.rect.x) - 4; x < int(s.rect.x + s.rect.width) + 4; ++x) {
                const float d = distanceTo(s, {float(x) + 0.5f, float(y) + 0.5f});
                if (std::abs(d) < 1.0f) continue; // the anti-aliased edge
                const glm::vec3 want = d < 0 ? glm::vec3(0.5f, 0, 0) : glm::vec3(0.0f);
                inside += d < 0;
                if (!near(pic.at(x, y), want, 0.01f) && ++wrong <= 3)
                    ADD_FAILURE() << s.name << " at " << x << "," << y << ": " << near(pic.at(x, y), want, 0.01f).message();
            }
        EXPECT_GT(inside, 1000) << s.name;
        EXPECT_EQ(wrong, 0) << s.name;
    }
}

namespace {

// Side by side, each a translucent red panel, a green image over part of it and a blue panel
// over part of both, all on black.
class Layers : public Component {
public:
    int stacks = 1;
    TextureId white = 0;
    void onGui() override {
        Gui& gui = Gui::current();
        gui.drawRect({0, 0, 4000, 4000}, {0, 0, 0, 1});
        for (int i = 0; i < stacks; ++i) {
            const float x = 10.0f + 50.0f * float(i);
            gui.drawRect({x, 100, 30, 30}, {1, 0, 0, 0.5f});
            gui.drawTexture({x + 10, 110, 15, 15}, white, {0, 1, 0, 0.5f});
            gui.drawRect({x + 5, 115, 15, 10}, {0, 0, 1, 0.5f});
        }
    }
};

} // namespace

// Fills and images that do not touch are drawn together, however many there are; where they
// overlap, each still blends over what came before it.
TEST_F(RendererTest, TwoDLayersDrawInFewCallsAndBlendInTheirOrder) {
    auto* layers = world.make("Layers")->addComponent<Layers>();
    layers->white = Textures::create("test-white", 2, 2, std::vector<std::uint8_t>(16, 255));
    shoot();
    const int oneStack = display->counters()->drawCalls;
    layers->stacks = 6;
    const Picture pic = shoot();
    EXPECT_EQ(display->counters()->drawCalls, oneStack);
    for (int i = 0; i < layers->stacks; ++i) {
        const int x = 10 + 50 * i;
        EXPECT_TRUE(near(pic.at(x + 2, 102), {0.5f, 0, 0}, 0.02f)) << i;
        EXPECT_TRUE(near(pic.at(x + 7, 117), {0.25f, 0, 0.5f}, 0.02f)) << i;
        EXPECT_TRUE(near(pic.at(x + 22, 112), {0.25f, 0.5f, 0}, 0.02f)) << i;
        EXPECT_TRUE(near(pic.at(x + 12, 117), {0.125f, 0.25f, 0.5f}, 0.02f)) << i; // red, green, then blue
    }
}

TEST_F(RendererTest, TextAndBusySpinnerDrawAboveTheScene) {
    GameObject* canvas = world.make("Canvas");
    canvas->addComponent<Canvas>()->referenceResolution = {float(width), float(height)};
    GameObject* label = world.make("Label", canvas);
    label->addComponent<RectTransform>()->at({0, -50}, {300, 40}, {0.5f, 0.5f});
    auto* text = label->addComponent<Text>();
    text->text = "TIMBER HAUL";
    text->fontSize = 30;
    text->color = {1, 1, 0, 1};
    const Picture pic = shoot();
    const Rect r = label->getComponent<RectTransform>()->pixelRect();
    const int yellow = yellowIn(pic, r);
    EXPECT_FALSE(display->cardShown()) << "no card asked for";
    EXPECT_GT(yellow, 150) << "glyphs drawn";
    EXPECT_LT(yellow, int(r.width * r.height) / 2) << "glyphs, not a filled box";

    const glm::vec2 mid(width / 2.0f, height / 2.0f);
    BusyIndicator::start();
    const Picture busy = shoot();
    BusyIndicator::stop();
    // Twelve dots on a ring around the centre, brighter than the sky behind them.
    const float ring = height * 0.06f;
    int lighter = 0;
    for (int i = 0; i < 12; ++i) {
        const float a = 6.2831853f * float(i) / 12.0f;
        const glm::vec2 p = mid + ring * glm::vec2(std::cos(a), std::sin(a));
        lighter += brightness(busy.at(p)) > brightness(pic.at(p)) + 0.02f;
    }
    EXPECT_GE(lighter, 8);
}

// The card goes up while the window opens and bakes only its own glyphs; the game's first
// frame still has every letter it asks for.
TEST_F(LoadingCardTest, ShownWhenTheWindowOpensAndLaterTextHasEveryGlyph) {
    ASSERT_TRUE(display->cardShown());
    EXPECT_LE(*display->cardShown(), std::chrono::steady_clock::now());
    GameObject* canvas = world.make("Canvas");
    canvas->addComponent<Canvas>()->referenceResolution = {float(width), float(height)};
    GameObject* label = world.make("Label", canvas);
    label->addComponent<RectTransform>()->at({0, 0}, {300, 40}, {0.5f, 0.5f});
    auto* text = label->addComponent<Text>();
    text->text = "WOOD"; // no letter of it is on the card
    text->fontSize = 30;
    text->color = {1, 1, 0, 1};
    EXPECT_GT(yellowIn(shoot(), label->getComponent<RectTransform>()->pixelRect()), 150);
}

TEST_F(RendererTest, EveryPropFacesOutwardsAndIsDrawn) {
    // Culling drops faces seen from behind: a mesh wound inside out would vanish.
    RenderSettings::current().shadows = false;
    Camera* cam = camera({0, 4, -34}, {0, 1.5f, 0});
    cam->fieldOfView = 50;
    std::vector<std::pair<MeshRef, glm::vec3>> props;
    for (int v = 0; v < content::truckVariants; ++v) props.push_back({m::share(content::truck(v).body), {-18.0f + 10.0f * float(v), 0, 4}});
    for (int v = 0; v < content::carVariants; ++v) props.push_back({m::share(content::car(v, content::carPaint(v))), {-15.0f + 9.0f * float(v), 0, -8}});
    props.push_back({m::share(content::pineTree(8)), {-16, 0, 14}});
    props.push_back({m::share(content::broadleafTree(8)), {-8, 0, 14}});
    props.push_back({m::share(content::rock(1.5f)), {0, 0.5f, 14}});
    props.push_back({m::share(content::finishArch(6)), {8, 0, 14}});
    props.push_back({m::share(content::log(4, 0.4f)), {16, 0.4f, 14}});
    for (auto& [mesh, at] : props) object("Prop", mesh, at);
    const Picture pic = shoot();
    const glm::vec3 sky = pic.at(2, 2);
    for (auto& [mesh, at] : props) {
        const glm::vec3 centre = at + (mesh->boundsMin + mesh->boundsMax) * 0.5f;
        const glm::vec2 p = pixelOf(*cam, centre);
        EXPECT_GT(glm::length(pic.at(p) - sky), 0.1f) << "nothing drawn at " << p.x << "," << p.y;
    }
}

namespace {

void push(SDL_Event e) { SDL_PushEvent(&e); }

SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

} // namespace

TEST_F(RendererTest, MouseIsPointerAndFirstTouchWhileFingerEchoesAreDropped) {
    Input& in = world.engine.input();
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 40, 30));
    ASSERT_TRUE(display->pumpEvents(world.engine));
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].fingerId, 0);
    EXPECT_EQ(in.mousePosition(), glm::vec2(40, height - 30)); // screen y grows upwards
    EXPECT_TRUE(in.getMouseButtonDown(0));
    world.frame();
    push(mouseButton(SDL_MOUSEBUTTONUP, 40, 30));
    // A finger's synthetic mouse echo must not press anything.
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_TOUCH_MOUSEID));
    display->pumpEvents(world.engine);
    EXPECT_TRUE(in.getMouseButtonUp(0));
    EXPECT_FALSE(in.getMouseButtonDown(0));
    world.frame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(RendererTest, FingersTakeTheLowestFreeIdsInOrderOfArrival) {
    Input& in = world.engine.input();
    push(finger(SDL_FINGERDOWN, 1001, 0.25f, 0.5f));
    push(finger(SDL_FINGERDOWN, 2002, 0.75f, 0.5f));
    display->pumpEvents(world.engine);
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touches()[0].fingerId, 0);
    EXPECT_EQ(in.touches()[1].fingerId, 1);
    EXPECT_EQ(in.touches()[1].position, glm::vec2(0.75f * width, 0.5f * height));
    world.frame();
    push(finger(SDL_FINGERUP, 1001, 0.25f, 0.5f));
    display->pumpEvents(world.engine);
    world.frame();
    push(finger(SDL_FINGERDOWN, 3003, 0.5f, 0.1f));
    display->pumpEvents(world.engine);
    ASSERT_EQ(in.touchCount(), 2);
    bool reused = false;
    for (auto& t : in.touches()) reused |= t.fingerId == 0 && t.phase == TouchPhase::Began;
    EXPECT_TRUE(reused) << "the freed id 0 goes to the new finger";
}

TEST_F(RendererTest, FocusLossHoldsTheGameAndItsAudioUntilFocusReturns) {
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    display->pumpEvents(world.engine);
    EXPECT_TRUE(display->suspended());
    EXPECT_TRUE(world.engine.suspended());
    EXPECT_TRUE(Audio::systemPaused());
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    display->pumpEvents(world.engine);
    EXPECT_FALSE(display->suspended());
    EXPECT_FALSE(world.engine.suspended()) << "one resume undoes the one suspend";
    EXPECT_FALSE(Audio::systemPaused());
}

TEST_F(RendererTest, ClosingTheWindowEndsThePump) {
    push(windowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_FALSE(display->pumpEvents(world.engine));
}

TEST_F(RendererTest, HotkeysShowStatisticsAndSaveNumberedScreenshots) {
    const Picture plain = shoot();
    push(key(SDL_KEYDOWN, SDLK_F3));
    push(key(SDL_KEYDOWN, SDLK_F3, 1)); // a held key's repeats change nothing
    display->pumpEvents(world.engine);
    const Picture stats = shoot();
    int changed = 0;
    for (int y = 10; y < 60; ++y)
        for (int x = 10; x < 150; ++x) changed += glm::length(stats.at(x, y) - plain.at(x, y)) > 0.2f;
    EXPECT_GT(changed, 300) << "the statistics panel covers the top left";
    push(key(SDL_KEYDOWN, SDLK_F12));
    push(key(SDL_KEYUP, SDLK_F12));
    display->pumpEvents(world.engine);
    world.frame();
    push(key(SDL_KEYDOWN, SDLK_F12));
    display->pumpEvents(world.engine);
    world.frame();
    EXPECT_TRUE(std::filesystem::exists(dataDir / "screenshot-0001.png"));
    EXPECT_TRUE(std::filesystem::exists(dataDir / "screenshot-0002.png"));
    EXPECT_TRUE(world.logged("Screenshot saved: "));
}

TEST_F(RendererTest, FarTreesDrawTheirSimpleStandInAndCastItsShadow) {
    RenderSettings::current().shadows = false;
    Camera* cam = camera({0, 5, 0}, {0, 5, 100});
    cam->drawSky = false;
    const MeshRef pine = m::share(content::pineTree(5));
    ASSERT_TRUE(pine->farMesh);
    const long nearTris = long(pine->indices.size() / 3), farTris = long(pine->farMesh->indices.size() / 3);
    EXPECT_LE(farTris * 3, nearTris);
    object("Near", pine, {0, 0, 20});
    object("Far", pine, {0, 0, pine->farDistance + 10}); // still in the sun's square
    shoot();
    EXPECT_EQ(display->counters()->triangles, nearTris + farTris);
    RenderSettings::current().shadows = true;
    shoot();
    EXPECT_EQ(display->counters()->triangles, 2 * (nearTris + farTris));
}

TEST_F(RendererTest, StandInsFollowEachOtherOutwardsAndSmallPropsStopAtTheirDistance) {
    RenderSettings::current().shadows = false;
    RenderSettings::current().fogEnd = 1000;
    Camera* cam = camera({0, 2, 0}, {0, 2, 100});
    cam->drawSky = false;
    const MeshRef car = m::share(content::car(0, content::carPaint(0)));
    const MeshRef post = m::share(content::roadPost());
    ASSERT_TRUE(car->farMesh && car->farMesh->farMesh);
    auto triangles = [](const MeshRef& mesh) { return long(mesh->indices.size() / 3); };
    const long near = triangles(car), far = triangles(car->farMesh), farther = triangles(car->farMesh->farMesh);
    EXPECT_LT(farther, far);
    EXPECT_LT(far * 2, near);
    const long postNear = triangles(post), postFar = triangles(post->farMesh);
    const float at[] = {car->farDistance * 0.5f, (car->farDistance + car->farMesh->farDistance) * 0.5f,
                        car->farMesh->farDistance + 40};
    for (float z : at) object("Car", car, {0, 0, z});
    object("Post", post, {1, 0, 10});
    object("Post", post, {1, 0, post->farDistance + 20});
    object("Post", post, {1, 0, post->drawDistance + 20});
    shoot();
    EXPECT_EQ(display->counters()->triangles, near + far + farther + postNear + postFar);
    // Once the GPU holds them, the meshes let go of their data and its memory; bounds stay
    // for culling.
    EXPECT_TRUE(car->positions.empty());
    EXPECT_TRUE(car->farMesh->farMesh->indices.empty());
    for (const Mesh* m : {car.get(), car->farMesh.get(), car->farMesh->farMesh.get(), post.get()})
        EXPECT_EQ(heldCapacity(*m), 0u) << m->name;
    EXPECT_GT(car->boundsMax.z - car->boundsMin.z, 3.0f);
}

TEST_F(RendererTest, StandInsNotYetSeenLetGoOfTheirDataSoonAfterTheirMesh) {
    RenderSettings::current().shadows = false;
    Camera* cam = camera({0, 5, 0}, {0, 5, 100});
    cam->drawSky = false;
    const MeshRef pine = m::share(content::pineTree(5));
    ASSERT_TRUE(pine->farMesh);
    const long nearTris = long(pine->indices.size() / 3);
    object("Near", pine, {0, 0, 20});
    world.frame();
    world.frame();
    const Mesh& far = *pine->farMesh;
    EXPECT_EQ(heldCapacity(far), 0u);
    shoot();
    EXPECT_EQ(display->counters()->triangles, nearTris) << "only the near tree is drawn";
}

TEST_F(RendererTest, BigMeshesAreCutSoOnlyPiecesInViewAreDrawn) {
    RenderSettings::current().shadows = false;
    m::Heightfield field(201, 201, 2.0f); // 80,000 triangles, 400 m square
    const MeshRef ground = m::share(m::terrain(field, [](glm::vec3, glm::vec3) { return glm::vec4(m::colors::grass); }));
    const long total = long(ground->indices.size() / 3);
    Camera* cam = camera({-195, 3, -195}, {-150, 0, -150}); // in a corner, looking along the diagonal
    cam->farClip = 80;
    object("Ground", ground, {0, 0, 0});
    const Picture pic = shoot();
    EXPECT_LT(display->counters()->triangles, total / 4);
    EXPECT_GT(display->counters()->triangles, 1000);
    const glm::vec3 below = pic.at(width / 2, height - 5);
    EXPECT_GT(below.g, below.r) << "the ground near the camera is still drawn";
    EXPECT_GT(below.g, below.b);
}

TEST_F(RendererTest, TerrainByDistanceLooksLikeTheFullMeshWithAFractionOfItsTriangles) {
    auto field = std::make_shared<m::Heightfield>(241, 241, 5.0f); // 1.2 km square
    field->addHills(14, 120, 4);
    Camera* cam = camera({0, 30, -560}, {0, 0, 0}); // looking over the land to the fog
    cam->farClip = 1500;
    MeshRenderer* whole = object("Mesh", m::share(m::terrain(*field)), {0, 0, 0});
    whole->castShadows = false;
    const Picture full = shoot();
    const long fullTriangles = display->counters()->triangles;
    whole->gameObject().setActive(false);
    GameObject* o = world.make("Terrain");
    auto* t = o->addComponent<TerrainRenderer>();
    t->field = field;
    t->castShadows = false;
    const Picture byDistance = shoot();
    EXPECT_LT(display->counters()->triangles * 3, fullTriangles);
    int differ = 0, far = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float d = glm::length(full.at(x, y) - byDistance.at(x, y));
            differ += d > 0.1f;
            far += d > 0.3f;
        }
    EXPECT_LT(differ, width * height / 50) << "at most a few coarse hill outlines in the fog";
    EXPECT_LT(far, width * height / 500) << "no sky through a seam";
}

// The ground's squares are uploaded in world space with their own program: under a moved,
// turned and raised object they still look like the same field's mesh under that object, lit
// alike, and again once the object moves on.
TEST_F(RendererTest, WhatAHillHidesIsNotDrawn) {
    // A flat kilometre with a hill 10 m high, 100 m wide, 100 to 130 m ahead of the camera.
    auto field = std::make_shared<m::Heightfield>(201, 201, 5.0f);
    for (int row = 120; row <= 126; ++row)
        for (int col = 90; col <= 110; ++col) field->at(col, row) = 10.0f;
    Camera* cam = camera({0, 2, 0}, {0, 2, 10});
    cam->drawSky = false;
    auto* land = world.make("Land")->addComponent<TerrainRenderer>();
    land->field = field;
    land->castShadows = false;
    const MeshRef box = m::share(m::box({2, 2, 2}));
    const long boxTris = long(box->indices.size() / 3);
    MeshRenderer* car = object("Car", box, {0, 1, 200});
    car->castShadows = false;
    auto trianglesWithCarAt = [&](glm::vec3 at) {
        car->transform().localPosition = at;
        shoot();
        return display->counters()->triangles;
    };
    const long behind = trianglesWithCarAt({0, 1, 200});
    EXPECT_EQ(trianglesWithCarAt({150, 1, 200}), behind + boxTris) << "beside the hill";
    EXPECT_EQ(trianglesWithCarAt({0, 30, 200}), behind + boxTris) << "above the hill's crest line";
    EXPECT_EQ(trianglesWithCarAt({0, 1, 80}), behind + boxTris) << "in front of the hill";
}

TEST_F(RendererTest, TerrainUnderAMovedObjectLooksLikeItsMeshThere) {
    auto field = std::make_shared<m::Heightfield>(41, 41, 5.0f); // 200 m square
    field->addHills(12, 60, 3);
    camera({0, 60, -160}, {0, 0, 0});
    MeshRenderer* whole = object("Mesh", m::share(m::terrain(*field)), {0, 0, 0});
    whole->castShadows = false;
    GameObject* o = world.make("Terrain");
    auto* t = o->addComponent<TerrainRenderer>();
    t->field = field;
    t->castShadows = false;
    t->detailDistances = {1e4f, 1e4f, 1e4f}; // full detail throughout, as the mesh
    struct Place {
        glm::vec3 at;
        float yawDegrees;
    };
    for (const Place& p : {Place{{10, -5, 20}, 35}, Place{{-30, 8, -10}, -70}}) {
        for (Transform* tr : {&whole->transform(), &o->transform()}) {
            tr->localPosition = p.at;
            tr->localRotation = glm::angleAxis(glm::radians(p.yawDegrees), glm::vec3(0, 1, 0));
        }
        whole->gameObject().setActive(true);
        o->setActive(false);
        const Picture mesh = shoot();
        whole->gameObject().setActive(false);
        o->setActive(true);
        const Picture ground = shoot();
        int differ = 0, lit = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                differ += glm::length(mesh.at(x, y) - ground.at(x, y)) > 0.05f;
                lit += ground.at(x, y).g > ground.at(x, y).b;
            }
        EXPECT_LT(differ, width * height / 200) << "yaw " << p.yawDegrees;
        EXPECT_GT(lit, width * height / 4) << "the ground is in view";
    }
}

TEST_F(RendererTest, TexturesFollowTheirPixelsInTheUiAndOnMaterials) {
    RenderSettings::current().shadows = false;
    auto solid = [](glm::u8vec4 c) {
        std::vector<std::uint8_t> px;
        for (int i = 0; i < 4; ++i) px.insert(px.end(), {c.r, c.g, c.b, c.a});
        return px;
    };
    const TextureId tex = Textures::create("test-swatch", 2, 2, solid({255, 0, 0, 255}));
    Camera* cam = camera({0, 0, -6}, {0, 0, 0});
    cam->drawSky = false;
    cam->clearColor = {0, 0, 0, 1};
    MeshRenderer* quad = object("Sign", m::share(m::box({2, 2, 0.1f})), {2, 0, 0});
    quad->material()->texture = tex;
    quad->material()->unlit = true;
    GameObject* canvas = world.make("Canvas");
    canvas->addComponent<Canvas>()->referenceResolution = {float(width), float(height)};
    GameObject* icon = world.make("Icon", canvas);
    icon->addComponent<RectTransform>()->at({20, 20}, {40, 40}, {0, 0});
    icon->addComponent<Image>()->texture = tex;
    const glm::vec2 onSign = pixelOf(*cam, {2, 0, -0.05f});
    Picture pic = shoot();
    EXPECT_TRUE(near(pic.at(40, 40), {1, 0, 0}));
    EXPECT_TRUE(near(pic.at(onSign), {1, 0, 0}));
    Textures::create("test-swatch", 2, 2, solid({0, 0, 255, 255})); // same name: new pixels, new version
    pic = shoot();
    EXPECT_TRUE(near(pic.at(40, 40), {0, 0, 1}));
    EXPECT_TRUE(near(pic.at(onSign), {0, 0, 1}));

    // Drawn far smaller than it is, a fine red-and-green check shows the mean of its texels:
    // its smaller mipmap levels are there and made right (odd sizes included).
    std::vector<std::uint8_t> check;
    for (int y = 0; y < 63; ++y)
        for (int x = 0; x < 63; ++x) check.insert(check.end(), {std::uint8_t((x + y) % 2 ? 255 : 0), std::uint8_t((x + y) % 2 ? 0 : 255), 0, 255});
    icon->getComponent<Image>()->texture = Textures::create("test-check", 63, 63, check);
    icon->getComponent<RectTransform>()->at({20, 20}, {4, 4}, {0, 0});
    EXPECT_TRUE(near(shoot().at(22, 22), {0.5f, 0.5f, 0}, 0.06f));
}

// A texture painted on first use is held once: its pixels go once it is uploaded, it is drawn
// on from the GL copy without being painted again, and asking for its pixels paints them anew.
// Pixels given with create() stay.
TEST_F(RendererTest, ATexturePaintedOnFirstUseLetsGoOfItsPixelsOnceUploaded) {
    int painted = 0;
    const std::vector<std::uint8_t> green{0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    const TextureId lazy = Textures::createLazy("test-lazy", 2, 2, [&] {
        ++painted;
        return green;
    });
    const TextureId given = Textures::create("test-given", 2, 2, green);
    GameObject* canvas = world.make("Canvas");
    canvas->addComponent<Canvas>()->referenceResolution = {float(width), float(height)};
    for (auto [name, tex, x] : {std::tuple{"Lazy", lazy, 20.0f}, std::tuple{"Given", given, 80.0f}}) {
        GameObject* icon = world.make(name, canvas);
        icon->addComponent<RectTransform>()->at({x, 20}, {40, 40}, {0, 0});
        icon->addComponent<Image>()->texture = tex;
    }
    EXPECT_TRUE(near(shoot().at(40, 40), {0, 1, 0}));
    EXPECT_EQ(painted, 1);
    EXPECT_TRUE(Textures::peek(lazy)->rgba.empty());
    EXPECT_EQ(Textures::peek(given)->rgba, green);
    const Picture again = shoot();
    EXPECT_TRUE(near(again.at(40, 40), {0, 1, 0}));
    EXPECT_TRUE(near(again.at(100, 40), {0, 1, 0}));
    EXPECT_EQ(painted, 1) << "drawn again from the GL copy";
    EXPECT_EQ(Textures::get(lazy)->rgba, green);
    EXPECT_EQ(painted, 2);
}

// A scene load lets go of the GL copies of the textures the scene before drew: one the new
// scene draws is uploaded (and painted) again, one it does not draw is not.
TEST_F(RendererTest, TexturesOfTheSceneBeforeGoAtASceneLoad) {
    int paintedA = 0, paintedB = 0;
    const auto solid = [](std::uint8_t g) { return std::vector<std::uint8_t>{0, g, 0, 255, 0, g, 0, 255, 0, g, 0, 255, 0, g, 0, 255}; };
    const TextureId a = Textures::createLazy("test-scene-a", 2, 2, [&] { return ++paintedA, solid(255); });
    const TextureId b = Textures::createLazy("test-scene-b", 2, 2, [&] { return ++paintedB, solid(128); });
    auto showing = [this](std::vector<TextureId> textures) {
        return [this, textures](Engine&) {
            GameObject* canvas = world.make("Canvas");
            canvas->addComponent<Canvas>()->referenceResolution = {float(width), float(height)};
            float x = 20;
            for (TextureId t : textures) {
                GameObject* icon = world.make("Icon", canvas);
                icon->addComponent<RectTransform>()->at({x, 20}, {40, 40}, {0, 0});
                icon->addComponent<Image>()->texture = t;
                x += 60;
            }
        };
    };
    world.engine.setBuildList({{"both", showing({a, b})}, {"onlyB", showing({b})}});
    world.engine.loadSceneImmediately(0);
    EXPECT_TRUE(near(shoot().at(40, 40), {0, 1, 0}));
    EXPECT_EQ(paintedA, 1);
    EXPECT_EQ(paintedB, 1);
    world.engine.loadSceneImmediately(1);
    const Picture pic = shoot();
    EXPECT_TRUE(near(pic.at(40, 40), {0, 0.5f, 0}, 0.05f));
    EXPECT_EQ(paintedB, 2) << "uploaded again for the new scene";
    EXPECT_EQ(paintedA, 1) << "not drawn, not made again";
}

// A ground detail texture of one value per channel (grass white, dirt black, gravel and
// asphalt neutral) over grey ground: near the camera the face's vertex alpha picks the
// channel, past the fade the plane is its plain colour, and a neutral channel changes nothing.
TEST_F(RendererTest, GroundDetailFollowsTheVertexAlphaNearAndFadesOutFar) {
    RenderSettings& rs = RenderSettings::current();
    rs.shadows = false;
    rs.fogStart = 400;
    rs.fogEnd = 1000;
    rs.detailFadeStart = 20;
    rs.detailFadeEnd = 40;
    std::vector<std::uint8_t> px;
    for (int i = 0; i < 16; ++i) px.insert(px.end(), {255, 0, 128, 128});
    const TextureId detail = Textures::create("test-detail", 4, 4, px);
    Camera* cam = camera({0, 4, -10}, {0, 0, 10});
    const glm::vec2 close = pixelOf(*cam, {0, 0, 2}), far = pixelOf(*cam, {0, 0, 120});
    // The fade is worked out per vertex: ground in cells of two metres, as the land is.
    const m::Heightfield field(101, 101, 2.0f);
    MeshRenderer* plane = object("Plane", nullptr, {0, 0, 80}); // 200 m square, centred
    auto ground = [&](float kind, TextureId tex) {
        plane->mesh = m::share(m::terrain(field, [kind](glm::vec3, glm::vec3) { return glm::vec4(0.25f, 0.25f, 0.25f, kind); }));
        plane->material()->detail = tex;
        return shoot();
    };
    const Picture plain = ground(1.0f, 0);
    const Picture grass = ground(groundKind::grass, detail), dirt = ground(groundKind::dirt, detail);
    const Picture gravel = ground(groundKind::gravel, detail), none = ground(groundKind::plain, detail);
    EXPECT_GT(brightness(grass.at(close)), brightness(plain.at(close)) * 1.5f);
    EXPECT_LT(brightness(dirt.at(close)), brightness(plain.at(close)) * 0.5f);
    EXPECT_TRUE(near(gravel.at(close), plain.at(close), 0.02f));
    EXPECT_TRUE(near(none.at(close), plain.at(close), 0.02f));
    for (const Picture* p : {&grass, &dirt, &gravel, &none}) EXPECT_TRUE(near(p->at(far), plain.at(far), 0.02f));
}

// Under a cloud deck (shadowSoftness 1) a shadow takes away only part of the sun: the box's
// shadow on the ground is lighter than under a clear sun, and the open ground is unchanged.
TEST_F(RendererTest, CastersOutOfViewShadowWhatIsInViewAndNoOthersAreDrawnIntoTheMap) {
    RenderSettings& rs = RenderSettings::current();
    rs.sunDirection = glm::normalize(glm::vec3(1.0f, -1.0f, 0.0f)); // the light travels to the right
    Camera* cam = camera({0, 3, 0}, {0, 0, 10});
    cam->drawSky = false;
    object("Ground", m::share(m::plane({400, 400}, m::colors::grass)), {0, 0, 0})->castShadows = false;
    const MeshRef box = m::share(m::box({1, 6, 4}));
    const long boxTris = long(box->indices.size() / 3);
    // Left of the view, its shadow reaching in; behind the camera, its shadow falling aside.
    object("Left", box, {-14, 3, 10});
    object("Behind", box, {0, 3, -15});
    const glm::vec2 shaded = pixelOf(*cam, {-8.5f, 0, 10}), open = pixelOf(*cam, {-8.5f, 0, 16});
    for (glm::vec2 p : {shaded, open}) ASSERT_TRUE(p.x >= 0 && p.x < float(width) && p.y >= 0 && p.y < float(height));
    const Picture pic = shoot();
    EXPECT_LT(brightness(pic.at(shaded)), brightness(pic.at(open)) - 0.1f);
    EXPECT_EQ(display->counters()->triangles, 2 + boxTris) << "the ground, and the left box into the map only";
}

TEST_F(RendererTest, AShadowStandInCastsInPlaceOfItsMesh) {
    Camera* cam = camera({0, 2, -6}, {0, 0.5f, 0});
    cam->drawSky = false;
    // A driven truck's wheel, and a parked truck whose wheels are the most of its faces.
    long tris = 0, shadowTris = 0;
    for (const MeshRef& mesh : {m::share(content::truck(0).wheel), m::share(content::parkedTruck(2))}) {
        ASSERT_TRUE(mesh->shadowMesh);
        const long own = long(mesh->indices.size() / 3), cast = long(mesh->shadowMesh->indices.size() / 3);
        EXPECT_LT(cast * 3, own * 2);
        tris += own;
        shadowTris += cast;
    }
    object("Wheel", m::share(content::truck(0).wheel), {0, 0.5f, 0});
    object("Parked", m::share(content::parkedTruck(2)), {4, 0, 4});
    shoot();
    EXPECT_EQ(display->counters()->triangles, tris + shadowTris);
}

// The shadow map takes the faces turned towards the sun: a closed box and a sheet facing up
// shadow the ground, a sheet facing down (seen only from below) does not, and a two-sided
// blade casts whichever way it turns.
TEST_F(RendererTest, FacesTurnedTowardsTheSunCastAndFacesTurnedAwayDoNot) {
    RenderSettings& rs = RenderSettings::current();
    rs.sunDirection = glm::normalize(glm::vec3(1.0f, -1.0f, 1.0f));
    Camera* cam = camera({0, 12, -14}, {0, 0, 2});
    cam->drawSky = false;
    object("Ground", m::share(m::plane({400, 400}, m::colors::grass)), {0, 0, 0})->castShadows = false;
    const MeshRef sheet = m::share(m::plane({2, 2}, m::colors::white));
    object("Box", m::share(m::box({2, 2, 2})), {-4, 2, 0});
    object("Up", sheet, {0, 2, 0});
    object("Down", sheet, {4, 2, 0})->transform().localRotation = glm::angleAxis(3.14159265f, glm::vec3(1, 0, 0));
    Mesh blade = m::plane({2, 2}, m::colors::white);
    blade.append(m::plane({2, 2}, m::colors::white), glm::rotate(glm::mat4(1.0f), 3.14159265f, glm::vec3(1, 0, 0)));
    object("Blade", m::share(std::move(blade)), {0, 2, 4});
    // Where the sun's ray through a caster's middle meets the ground.
    auto under = [&](glm::vec3 at) { return pixelOf(*cam, at + rs.sunDirection * (at.y / -rs.sunDirection.y)); };
    const Picture pic = shoot();
    const float open = brightness(pic.at(under({0, 2, -4})));
    EXPECT_LT(brightness(pic.at(under({-4, 2, 0}))), open - 0.1f) << "box";
    EXPECT_LT(brightness(pic.at(under({0, 2, 0}))), open - 0.1f) << "sheet facing the sun";
    EXPECT_NEAR(brightness(pic.at(under({4, 2, 0}))), open, 0.03f) << "sheet facing away";
    EXPECT_LT(brightness(pic.at(under({0, 2, 4}))), open - 0.1f) << "two-sided blade";
}

TEST_F(RendererTest, SoftShadowsAreFainterThanASunnyDaysAndLeaveTheOpenGroundAlone) {
    RenderSettings& rs = RenderSettings::current();
    rs.sunDirection = glm::normalize(glm::vec3(-1.0f, -1.0f, 0.0f));
    rs.fogStart = 500;
    rs.fogEnd = 1000;
    Camera* cam = camera({6, 3, -6}, {0, 1, 0});
    object("Ground", m::share(m::plane({400, 400}, m::colors::grass)), {0, 0, 0});
    object("Box", m::share(m::box({2, 2, 2})), {0, 1, 0}, {0.8f, 0.8f, 0.8f, 1});
    const glm::vec2 shaded = pixelOf(*cam, {-2.5f, 0, -0.6f}), open = pixelOf(*cam, {-2.5f, 0, -3});
    const Picture crisp = shoot();
    rs.shadowSoftness = 1;
    const Picture soft = shoot();
    EXPECT_GT(brightness(soft.at(shaded)), brightness(crisp.at(shaded)) + 0.08f);
    EXPECT_LT(brightness(soft.at(shaded)), brightness(soft.at(open)) - 0.05f) << "still a shadow";
    EXPECT_TRUE(near(soft.at(open), crisp.at(open), 0.02f));
}

TEST_F(RendererTest, GamepadsJoinAndLeaveWhileRunningAndDriveTheAxes) {
    // The offscreen window never has focus, and SDL drops pad input of unfocused apps.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    if (device < 0) GTEST_SKIP() << "no virtual gamepad: " << SDL_GetError();
    display->pumpEvents(world.engine);
    EXPECT_TRUE(world.logged("Gamepad connected: "));
    SDL_Joystick* stick = SDL_JoystickOpen(device);
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -32767);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    display->pumpEvents(world.engine);
    world.frame();
    Input& in = world.engine.input();
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), -1.0f);
    EXPECT_FLOAT_EQ(in.getAxis("Vertical"), 1.0f); // the right trigger drives on
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(device);
    display->pumpEvents(world.engine);
    world.frame();
    EXPECT_TRUE(world.logged("Gamepad disconnected"));
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 0.0f) << "a pad that left lets go of the axes";
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "0");
}

// Frames that take the raster threads far longer than they take to queue: one big triangle
// over the whole drawable, its every pixel a long loop. When the pacer returns, the frame
// queued before the last one is drawn.
TEST_F(RendererTest, PacerKeepsTheDriverAtMostOneFrameBehind) {
    const char* vs = "void main() { vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);"
                     " gl_Position = vec4(p, 0.0, 1.0); }";
    const char* fs = "uniform int loops; out vec4 color; void main() { float c = gl_FragCoord.x * 0.001;"
                     " for (int i = 0; i < loops; ++i) c = sin(c * 1.7 + 0.3);"
                     " color = vec4(c, 0.0, 0.0, 1.0); }";
    std::string error;
    gl::Program slow = gl::buildProgram("", vs, fs, error);
    ASSERT_TRUE(slow) << error;
    gl::VertexArray none = gl::makeVertexArray();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(slow.get());
    glUniform1i(glGetUniformLocation(slow.get(), "loops"), 2000);
    glBindVertexArray(none.get());

    gl::FramePacer pacer;
    std::vector<GLsync> marks;
    for (int frame = 0; frame < 4; ++frame) {
        glDrawArrays(GL_TRIANGLES, 0, 3);
        marks.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)); // this frame's end
        pacer.frameQueued();
        if (frame == 0) continue;
        GLint status = 0;
        glGetSynciv(marks[std::size_t(frame - 1)], GL_SYNC_STATUS, 1, nullptr, &status);
        EXPECT_EQ(status, GL_SIGNALED) << "frame " << frame - 1 << " is not drawn yet";
    }
    // Waited for midway through the next frame instead: the frame before is drawn by then.
    for (int frame = 4; frame < 7; ++frame) {
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glFlush();
        pacer.previousDrawn();
        GLint status = 0;
        glGetSynciv(marks[std::size_t(frame - 1)], GL_SYNC_STATUS, 1, nullptr, &status);
        EXPECT_EQ(status, GL_SIGNALED) << "frame " << frame - 1 << " is not drawn yet";
        glDrawArrays(GL_TRIANGLES, 0, 3);
        marks.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
        pacer.frameQueued();
    }
    glFinish();
    for (GLsync m : marks) glDeleteSync(m);
    glBindVertexArray(0);
    glUseProgram(0);
}
