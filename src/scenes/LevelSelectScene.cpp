#include "scenes/Scenes.hpp"

#include "menus/LevelSelector.hpp"
#include "menus/is_daily_deal_present.hpp"
#include "scenes/menu/MenuArt.hpp"
#include "scenes/menu/MenuStyle.hpp"

namespace game {
using namespace platform;
using namespace game::menu;

namespace {

constexpr int levelCount = 8;
constexpr float tile = 160.0f, gap = 34.0f;

void levelButton(GameObject* grid, LevelSelector* map, int level) {
    const int col = (level - 1) % 4, row = (level - 1) / 4;
    const glm::vec2 pos{(float(col) - 1.5f) * (tile + gap), (float(row) - 0.5f) * (tile + gap)};
    ButtonStyle style{row == 0 ? palette::orange : palette::red, "", std::to_string(level), 72};
    style.rounding = 30;
    auto* b = button(grid, "Level" + std::to_string(level), map, "Goto_Level_X", level, style, centered(pos, {tile, tile}));
    map->ButtonsAll.push_back(b);
    auto* face = &b->gameObject();
    title(face, "Caption", "LEVEL", 22, palette::cream, at({0.5f, 1}, {0, -14}, {tile, 28}));
    auto* lock = image(face, "Lock", buttonFace({tile, tile}, 30), {0.08f, 0.07f, 0.06f, 0.72f}, centered({0, 0}, {tile, tile}));
    image(lock, "Padlock", art("lock"), palette::cream, centered({0, -6}, {78, 78}));
    map->Locks.push_back(lock);
}

GameObject* loadingSign(GameObject* ui) {
    auto* sign = fullGroup(ui, "LoadingSign");
    fullImage(sign, "Backdrop", 0, palette::dim, true);
    auto* spinner = image(sign, "Spinner", art("spinner"), palette::white, centered({0, -30}, {120, 120}));
    auto* turn = sign->addComponent<is_daily_deal_present>();
    turn->wheel = spinner;
    turn->RotateSpeed = 300;
    title(sign, "Text", "Loading level...", 40, palette::white, centered({0, 70}, {600, 56}));
    title(sign, "Hint", "Keep the logs on the truck and watch the traffic!", 26, palette::cream, centered({0, 120}, {900, 40}));
    return sign; // shown until the level map starts
}

} // namespace

void buildLevelSelectScene(Engine& engine) {
    flatCamera(engine, {0.3f, 0.55f, 0.3f, 1.0f});
    clickSource(engine);
    menuMusic(engine, "MenuMusic");

    auto* ui = canvas(engine, "LevelSelectCanvas");
    auto* map = ui->addComponent<LevelSelector>();
    fullImage(ui, "Background", art("map_bg"), palette::white);
    image(ui, "TopShade", 0, {0, 0, 0, 0.25f}, at({0.5f, 0}, {0, 0}, {4000, 130}));
    title(ui, "Title", "SELECT LEVEL", 48, palette::white, at({0.5f, 0}, {0, 66}, {700, 60}));
    ButtonStyle back{palette::orange, "back"};
    back.round = true;
    button(ui, "Back", map, "BackToMenu", back, at({0, 0}, {24, 20}, {90, 90}));

    // The grid sits a little left of centre: the medium-rectangle ad shows at the bottom right.
    auto* board = image(ui, "Board", cardFace({4 * tile + 5 * gap, 2 * tile + 3 * gap + 20}), {0.2f, 0.13f, 0.07f, 0.55f},
                        centered({-90, 50}, {4 * tile + 5 * gap, 2 * tile + 3 * gap + 20}));
    auto* grid = group(board, "Grid", centered({0, 0}, {4 * tile + 3 * gap, 2 * tile + gap}));
    for (int level = 1; level <= levelCount; ++level) levelButton(grid, map, level);
    map->LoadingSign = loadingSign(ui);
}

} // namespace game
