/*
 * Builds the truck shop: a small outdoor yard with a stand, the trucks on it and the interface
 * over it. The trucks share one spot and just the first starts active, so choosing another means
 * switching which is shown. SelectVehicleScriptNew is the hub: it holds the trucks, price tags,
 * buy button and coin label, and the buttons call its handlers by name. It therefore has to exist
 * before shopUi() runs. The trucks are the display models, without physics.
 */
#include "scenes/Scenes.hpp"

#include "menus/SelectVehicleScriptNew.hpp"
#include "platform/Meshes.hpp"
#include "scenes/content/PropMeshes.hpp"
#include "platform/Rendering.hpp"
#include "scenes/menu/MenuArt.hpp"
#include "scenes/menu/MenuStyle.hpp"
#include "scenes/Trucks.hpp"
#include "scenes/menu/OwnedTruckGate.hpp"
#include "scenes/menu/TruckInfoPanel.hpp"

#include <algorithm>
#include <cmath>

namespace game {
using namespace platform;
using namespace game::menu;

namespace {

// Creates scenery: an object with a mesh and no collider. The renderer is returned so that a
// caller can go on to turn or scale its object.
MeshRenderer* solid(Engine& engine, const std::string& name, MeshRef mesh, glm::vec3 at, GameObject* parent = nullptr) {
    auto* o = engine.createObject(name, parent);
    o->transform().localPosition = at;
    auto* r = o->addComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    return r;
}

// One truck on the stand, the same model and name as in the gameplay scene.
GameObject* showTruck(Engine& engine, int index, glm::vec3 at) {
    GameObject* truck = buildTruckModel(engine, index);
    truck->transform().localPosition = at;
    // Turns the model after it is placed; the position stays on the stand's axis, so trucks swap
    // without a shift.
    truck->transform().rotate({0, 1, 0}, -35.0f); // a three-quarter view to begin with
    return truck;
}

void yard(Engine& engine) {
    auto& rs = RenderSettings::current();
    // The direction in which the light travels, hence the negative y; normalised because the three
    // numbers are not of unit length.
    rs.sunDirection = glm::normalize(glm::vec3(-0.5f, -0.75f, -0.45f));
    rs.skyTop = {0.28f, 0.52f, 0.86f};
    rs.skyHorizon = {0.80f, 0.89f, 0.96f};
    rs.fogColor = {0.78f, 0.86f, 0.93f};
    rs.fogStart = 40.0f;
    rs.fogEnd = 160.0f;
    // The sun's shadow map spread over the stand and what stands round it, not 120 m: fine
    // shadow edges on the truck on show.
    rs.shadowDistance = 36.0f;

    // A gentle meadow, flat around the stand; a fine grid so the fog reads right.
    meshes::Heightfield field(61, 61, 5.0f);
    field.addHills(2.5f, 60.0f, 11);
    for (int row = 0; row < field.rows; ++row)
        for (int col = 0; col < field.cols; ++col) {
            const glm::vec3 v = field.vertex(col, row);
            // A factor from 0 to 1 by distance from the stand: 0 up to 12 m, 0.5 at 24.5 m and 1
            // from 37 m on.
            const float flat = std::clamp((glm::length(glm::vec2(v.x, v.z)) - 12.0f) / 25.0f, 0.0f, 1.0f);
            // Scales the hills by that factor and sinks the ground 5 cm, so the meadow does not
            // share a plane with the underside of the stand at y = 0.
            field.at(col, row) = field.at(col, row) * flat - 0.05f;
        }
    solid(engine, "Ground", meshes::share(meshes::terrain(field)), {0, 0, 0});
    solid(engine, "StandBase", meshes::share(meshes::cylinder(6.2f, 0.3f, 40, {0.32f, 0.33f, 0.36f, 1})), {0, 0.15f, 0});
    // The base fills 0 to 0.3 and the top plate 0.29 to 0.37, overlapping slightly. 0.37 is also
    // the height at which the trucks are placed, so a change here must be made there too.
    solid(engine, "StandTop", meshes::share(meshes::cylinder(5.8f, 0.08f, 40, {0.82f, 0.63f, 0.38f, 1})), {0, 0.33f, 0});
    // A ring of forest behind the stand, open towards the camera.
    std::vector<MeshRef> pines, broad;
    for (std::uint32_t s = 0; s < 3; ++s) {
        pines.push_back(meshes::share(content::pineTree(9.0f + float(s) * 2.0f, s)));
        broad.push_back(meshes::share(content::broadleafTree(7.0f + float(s), s)));
    }
    for (int i = 0; i < 60; ++i) {
        const float a = float(i) / 60.0f * 6.2832f;
        // Spreads the distance over 22 to 32 without a random generator, so the forest is the same
        // on each visit: tree 1 gives 37 % 11 = 4 and stands at radius 26.
        const float radius = 22.0f + float((i * 37) % 11);
        const glm::vec3 p{std::sin(a) * radius, 0, -std::cos(a) * radius * 0.8f - 6.0f};
        // The ring is squeezed in z and shifted back by 6, yet its near side would still reach the
        // camera: tree 30 would stand at z = 19.6, with the camera at 19.
        if (p.z > 4.0f && std::abs(p.x) < 20.0f) continue; // keep the view open
        solid(engine, "Tree" + std::to_string(i), i % 3 ? pines[std::size_t(i % 3)] : broad[std::size_t(i % 3)], p);
    }
    auto pileLog = meshes::share(content::log(6.0f, 0.35f));
    for (int k = 0; k < 6; ++k) {
        // Stacks six logs in rows of 3, 2 and 1. Log 3 opens the second row at x = -11 + 0.5 *
        // 0.72 = -10.64 and y = 0.35 + 0.62 = 0.97, above the gap between the first two.
        const int row = k < 3 ? 0 : (k < 5 ? 1 : 2);
        const int col = k < 3 ? k : (k < 5 ? k - 3 : 0);
        auto* l = solid(engine, "PileLog" + std::to_string(k), pileLog,
                        {-11.0f + (float(col) + float(row) * 0.5f) * 0.72f, 0.35f + float(row) * 0.62f, -4.0f});
        l->gameObject().transform().rotate({0, 1, 0}, 70.0f);
    }
    auto rock = meshes::share(content::rock(1.6f, 3));
    solid(engine, "Rock1", rock, {9.5f, 0, -3.0f});
    // Reuses the mesh of the first rock at 60% of its size.
    solid(engine, "Rock2", rock, {11.0f, 0, 1.5f})->gameObject().transform().localScale = glm::vec3(0.6f);

    auto* cam = engine.createObject("Main Camera");
    // Stands on the open side of the ring and looks slightly down at the stand; the narrow field
    // of view makes up for the distance.
    cam->transform().localPosition = {0.0f, 4.2f, 19.0f};
    cam->transform().lookAt({0.0f, 1.0f, 0.0f});
    auto* c = cam->addComponent<Camera>();
    c->fieldOfView = 36.0f;
}

// Draws a label, a dark track and a yellow fill on the same spot. The 6 added to y centres the 16
// high bar on the 28 high label. The fill's width of 100 is a starting value; its rectangle goes
// to the info panel under the given index, which must lie within bars.
void statBar(GameObject* parent, TruckInfoPanel* info, std::size_t index, const std::string& name, float y) {
    label(parent, name + "Label", name, 22, palette::cream, at({0, 0}, {20, y}, {100, 28}), TextAlign::Left);
    image(parent, name + "Track", buttonFace({200, 16}, 8), {0, 0, 0, 0.45f}, at({0, 0}, {120, y + 6}, {200, 16}));
    auto* fill = image(parent, name + "Fill", buttonFace({200, 16}, 8), palette::yellow, at({0, 0}, {120, y + 6}, {100, 16}));
    info->bars[index] = fill->getComponent<RectTransform>();
}

void shopUi(Engine& engine, SelectVehicleScriptNew* shop) {
    auto* ui = canvas(engine, "VehicleSelectCanvas");

    ButtonStyle back{palette::orange, "back"};
    back.round = true;
    button(ui, "Back", shop, "GoBackToMenu", back, at({0, 0}, {24, 20}, {90, 90}));
    ButtonStyle reset{palette::red, "reset"};
    reset.round = true;
    // Under the back button, out of the way of a stray tap.
    button(ui, "ResetAll", shop, "ResetAll", reset, at({0, 0}, {30, 124}, {78, 78}));
    title(ui, "ResetLabel", "Reset", 22, palette::white, at({0, 0}, {24, 204}, {90, 28}));

    // Balance and free coins, top right.
    // Narrow enough to stay right of the top banner on 4:3 screens too.
    auto* wallet = image(ui, "Wallet", buttonFace({196, 64}, 32), {0.1f, 0.08f, 0.05f, 0.75f}, at({1, 0}, {-24, 20}, {196, 64}));
    image(wallet, "CoinIcon", art("coin"), palette::white, at({0, 0.5f}, {8, 0}, {50, 50}));
    // The "0" is a placeholder; the shop keeps the label so that it can write the balance.
    shop->Coins = label(wallet, "Coins", "0", 34, palette::yellow, at({0, 0.5f}, {66, 2}, {124, 56}), TextAlign::Left);
    ButtonStyle free{palette::yellow, "gift", "FREE COINS", 22};
    free.iconColor = palette::darkWood;
    button(ui, "GetFreeCoins", shop, "GetFreeCoins", free, at({1, 0}, {-24, 96}, {196, 64}));

    ButtonStyle arrow{palette::blue, "arrow_left"};
    arrow.round = true;
    button(ui, "Prev", shop, "Prev_Vehicle", arrow, at({0, 0.5f}, {40, 10}, {110, 110}));
    // One style serves both arrows, so the icon has to change after Prev is built and before Next.
    arrow.icon = "arrow_right";
    button(ui, "Next", shop, "Next_Vehicle", arrow, at({1, 0.5f}, {-40, 10}, {110, 110}));

    // Info card, bottom left.
    auto* card = image(ui, "TruckInfo", buttonFace({360, 200}, 24), {0.1f, 0.08f, 0.05f, 0.72f}, at({0, 1}, {24, -24}, {360, 200}));
    auto* info = card->addComponent<TruckInfoPanel>();
    // The panel gets the shop as well as its labels and bars, which links what it shows to the
    // truck on show.
    info->shop = shop;
    info->truckName = label(card, "TruckName", "", 34, palette::white, at({0, 0}, {20, 12}, {320, 44}), TextAlign::Left);
    info->status = label(card, "Status", "", 22, palette::green, at({1, 0}, {-18, 20}, {120, 30}), TextAlign::Right);
    statBar(card, info, 0, "Speed", 64);
    statBar(card, info, 1, "Power", 96);
    statBar(card, info, 2, "Grip", 128);
    info->reward = label(card, "Reward", "", 22, palette::yellow, at({0, 0}, {20, 160}, {320, 30}), TextAlign::Left);

    // Price tag and buy button, bottom centre; go on, bottom right.
    const int prices[] = {0, 30, 60, 150};
    // The four tags lie on the same spot. Their order must match the order of Vehicles, since tag
    // and truck are paired by position, and a further truck needs a price and a tag here. The
    // amounts are used for the text; what the shop receives is the tag objects.
    for (int i = 0; i < 4; ++i) {
        auto* tag = image(ui, "PriceTag" + std::to_string(i + 1), buttonFace({230, 62}, 31), {0.1f, 0.08f, 0.05f, 0.8f},
                          at({0.5f, 1}, {0, -150}, {230, 62}));
        image(tag, "CoinIcon", art("coin"), palette::white, at({0, 0.5f}, {14, 0}, {46, 46}));
        label(tag, "Price", i == 0 ? "FREE" : std::to_string(prices[i]), 36, palette::yellow, at({0, 0.5f}, {70, 2}, {150, 56}));
        tag->setActive(false); // the shop shows the one of the truck on show
        shop->PriceTags.push_back(tag);
    }
    ButtonStyle buy{palette::orange, "store", "BUY", 40};
    shop->BuyButton = &button(ui, "BuyButton", shop, "BuyThisItem", buy, at({0.5f, 1}, {0, -36}, {280, 100}))->gameObject();
    // Hidden at first, as the truck shown at the start is the free one.
    shop->BuyButton->setActive(false);
    ButtonStyle go{palette::green, "arrow_right", "CONTINUE", 34};
    Button* goOn = button(ui, "GoToLevelSelection", shop, "GoToLevelSelection", go, at({1, 1}, {-24, -24}, {320, 100}));
    // Sits on the button it controls and holds both the shop and the button, so CONTINUE can
    // follow the state of the truck on show.
    auto* gate = goOn->gameObject().addComponent<menu::OwnedTruckGate>();
    gate->shop = shop;
    gate->button = goOn;
}

} // namespace

void buildVehicleSelectScene(Engine& engine) {
    clickSource(engine);
    menuMusic(engine, "MenuMusic");
    yard(engine);

    // The shop is created and filled before the interface, which stores pointers to it in its
    // buttons and panels.
    auto* shop = engine.createObject("SelectVehicle")->addComponent<SelectVehicleScriptNew>();
    for (int i = 0; i < truckCount; ++i) {
        GameObject* truck = showTruck(engine, i, {0, 0.37f, 0});
        truck->setActive(i == 0); // the shop's set-up shows the chosen one
        shop->Vehicles.push_back(truck);
    }
    // Must name the truck that was left active above.
    shop->CurrentVehicle = 0;
    shopUi(engine, shop);
}

} // namespace game
