#include "scenes/Scenes.hpp"

#include "menus/LevelSelector.hpp"
#include "scenes/level/LevelGround.hpp"
#include "scenes/content/ClipSynth.hpp"
#include "menus/is_daily_deal_present.hpp"
#include "scenes/menu/MenuArt.hpp"
#include "scenes/menu/MenuStyle.hpp"
#include "scenes/menu/TruckInfoPanel.hpp"

#include "platform/PrefStore.hpp"
#include "platform/vehicle/ControlIcons.hpp"

#include <algorithm>

namespace game {
using namespace platform;
using namespace game::menu;

namespace {

constexpr int levelCount = 8;
constexpr float gap = 22.0f;

// The grid keeps to the left of the medium-rectangle ad, which opens at the bottom right
// and takes up to half the width on 4:3 screens: four columns on 16:9 and wider, three
// smaller ones otherwise.
int columnsFor(float aspect) { return aspect >= 1.7f ? 4 : 3; }
float tileFor(int columns) { return columns == 4 ? 146.0f : 130.0f; }

void levelButton(GameObject* grid, LevelSelector* map, int level, int columns) {
    const float tile = tileFor(columns);
    const int col = (level - 1) % columns, row = (level - 1) / columns;
    const glm::vec2 pos{float(col) * (tile + gap), float(row) * (tile + gap)};
    const glm::vec4 colors[] = {palette::orange, palette::red, palette::purple};
    ButtonStyle style{colors[std::min(row, 2)], "", std::to_string(level), 68};
    style.rounding = 30;
    auto* b = button(grid, "Level" + std::to_string(level), map, "Goto_Level_X", level, style, at({0, 0}, pos, {tile, tile}));
    map->ButtonsAll.push_back(b);
    auto* face = &b->gameObject();
    title(face, "Caption", "LEVEL", 22, palette::cream, at({0.5f, 1}, {0, -12}, {tile, 28}));
    auto* lock = image(face, "Lock", buttonFace({tile, tile}, 30), {0.08f, 0.07f, 0.06f, 0.72f}, centered({0, 0}, {tile, tile}));
    image(lock, "Padlock", art("lock"), palette::cream, centered({0, -6}, {74, 74}));
    map->Locks.push_back(lock);
}

// Over the level grid, as wide as its board at most (the hint wraps), so on a 4:3 screen, where the
// grid has three columns, it does not run off the left edge.
GameObject* loadingSign(GameObject* ui, glm::vec2 gridCentre, float boardWidth) {
    auto* sign = fullGroup(ui, "LoadingSign");
    fullImage(sign, "Backdrop", 0, {0, 0, 0, 0.72f}, true);
    auto* spinner = image(sign, "Spinner", art("spinner"), palette::white, at({0, 0}, gridCentre - glm::vec2(60, 110), {120, 120}));
    auto* turn = sign->addComponent<is_daily_deal_present>();
    turn->wheel = spinner;
    turn->RotateSpeed = 300;
    const float width = std::min(660.0f, boardWidth);
    title(sign, "Text", "Loading level...", 40, palette::white, at({0, 0}, gridCentre + glm::vec2(-width * 0.5f, 30), {width, 56}));
    title(sign, "Hint", "Keep the logs on the truck and mind the traffic!", 24, palette::cream,
          at({0, 0}, gridCentre + glm::vec2(-width * 0.5f, 86), {width, 72}));
    return sign; // shown until the level map starts
}

// The truck the player is taking, top right above the ad's corner.
void chosenTruck(GameObject* ui) {
    auto* card = image(ui, "ChosenTruck", buttonFace({380, 140}, 24), {0.1f, 0.08f, 0.05f, 0.7f}, at({1, 0}, {-24, 124}, {380, 140}));
    image(card, "Badge", art("truck_badge"), palette::white, at({0, 0.5f}, {8, 0}, {150, 100}));
    label(card, "Heading", "YOUR TRUCK", 22, palette::yellow, at({0, 0}, {170, 26}, {200, 30}), TextAlign::Left);
    const std::string chosen = PrefStore::readString("PlayerCar");
    int index = 0;
    for (int i = 0; i < 4; ++i)
        if (chosen == "Truck" + std::to_string(i + 1)) index = i;
    label(card, "Name", TruckInfoPanel::info(index).name, 28, palette::white, at({0, 0}, {170, 60}, {200, 36}), TextAlign::Left);
    label(card, "Reward", "+" + std::to_string(TruckInfoPanel::info(index).rewardCoins) + " coins a level", 20, palette::cream,
          at({0, 0}, {170, 98}, {200, 28}), TextAlign::Left);
}

} // namespace

void buildLevelSelectScene(Engine& engine) {
    flatCamera(engine, {0.3f, 0.55f, 0.3f, 1.0f});
    clickSource(engine);
    menuMusic(engine, "MenuMusic");

    auto* ui = canvas(engine, "LevelSelectCanvas");
    auto* map = ui->addComponent<LevelSelector>();
    // The chosen level's land, the driving controls' pictures its first frame shows and the
    // sounds its build asks for are made on workers while the map waits before loading it.
    map->levelChosen = [](int level) {
        prepareLevel(level);
        platform::controlIcons::paintAhead();
        content::ClipSynth::prepare({"crash", "horn", "game_music"});
    };
    fullImage(ui, "Background", art("map_bg"), palette::white);
    ButtonStyle back{palette::orange, "back"};
    back.round = true;
    button(ui, "Back", map, "BackToMenu", back, at({0, 0}, {24, 20}, {90, 90}));
    title(ui, "Title", "SELECT LEVEL", 46, palette::white, at({0, 0}, {40, 118}, {600, 58}), TextAlign::Left);
    chosenTruck(ui);

    const float aspect = float(Screen::width()) / float(std::max(1, Screen::height()));
    const int columns = columnsFor(aspect);
    const int rows = (levelCount + columns - 1) / columns;
    const float tile = tileFor(columns);
    const glm::vec2 gridSize{float(columns) * tile + float(columns - 1) * gap, float(rows) * tile + float(rows - 1) * gap};
    const glm::vec2 gridAt{40, 204};
    image(ui, "Board", cardFace(gridSize + glm::vec2(36)), {0.2f, 0.13f, 0.07f, 0.55f}, at({0, 0}, gridAt - glm::vec2(18), gridSize + glm::vec2(36)));
    auto* grid = group(ui, "Grid", at({0, 0}, gridAt, gridSize));
    for (int level = 1; level <= levelCount; ++level) levelButton(grid, map, level, columns);
    map->LoadingSign = loadingSign(ui, gridAt + gridSize * 0.5f, gridSize.x + 36);
}

} // namespace game
