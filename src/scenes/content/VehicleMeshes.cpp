#include "scenes/content/VehicleMeshes.hpp"

#include "platform/MeshBuilder.hpp"
#include "scenes/content/Palette.hpp"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace game::content {
using namespace platform;
using namespace platform::meshes;

namespace {

// Round enough at the size a wheel fills on a phone screen: 24 sides to the tyre, 16 to the
// rim (fewer read as hexagons in the shop and the chase view). Stand-ins seen from afar take
// fewer sides and no rim or hub (tyreSides below 24).
Mesh wheelMesh(float radius, float width, int tyreSides = 24) {
    MeshBuilder b;
    const glm::mat4 axisX = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1));
    b.add(cylinder(radius, width, tyreSides, colors::tyre), axisX);
    if (tyreSides < 24) return b.done();
    b.add(cylinder(radius * 0.55f, width + 0.04f, 16, colors::rim), axisX);
    b.add(box({width + 0.06f, radius * 0.25f, radius * 0.25f}, colors::steel), glm::mat4(1.0f));
    return b.done();
}

// Farthest off a wheel is a dark block of its size.
Mesh blockWheel(float radius, float width) { return box({width, radius * 2, radius * 2}, colors::tyre); }

// Distances where a vehicle turns to its stand-ins: the wheels are then under about twelve,
// four and two pixels across at 720p.
constexpr float vehicleDetailDistance = 35.0f, vehicleFarDistance = 110.0f, vehicleFarthestDistance = 250.0f;

struct TruckShape {
    glm::vec4 paint;
    float wheelRadius, wheelWidth, track;   // track: distance between left and right wheel centres
    std::vector<float> axles;               // z of each axle, front first
    float frameLength, frameWidth;
    float cabLength, cabHeight, cabWidth;
    float hoodLength, hoodHeight;           // 0 = a cab-over (flat front)
    float bedLength, bedWidth;
    int stakesPerSide;
    bool stacks, roofLights, bullBar;
    float massKg;
};

TruckShape truckShape(int v) {
    switch (v) {
    case 1: // cab-over, red, three axles
        return {{0.78f, 0.14f, 0.12f, 1}, 0.52f, 0.34f, 2.0f, {2.9f, -1.6f, -2.9f}, 8.6f, 1.0f,
                1.9f, 2.5f, 2.45f, 0.0f, 0.0f, 5.4f, 2.45f, 4, false, false, false, 11000};
    case 2: // long-bonnet tractor, blue, chrome stacks
        return {{0.16f, 0.32f, 0.72f, 1}, 0.56f, 0.36f, 2.05f, {3.4f, -1.7f, -3.0f}, 9.6f, 1.0f,
                1.8f, 2.3f, 2.35f, 2.1f, 1.55f, 5.0f, 2.45f, 4, true, false, false, 13000};
    case 3: // heavy off-road, green, big wheels and a bull bar
        return {{0.22f, 0.45f, 0.20f, 1}, 0.72f, 0.50f, 2.2f, {2.6f, -1.3f, -2.7f}, 8.0f, 1.1f,
                2.1f, 2.2f, 2.5f, 1.2f, 1.75f, 4.6f, 2.55f, 3, false, true, true, 14000};
    default: // small bonneted flatbed, yellow, two axles
        return {{0.95f, 0.70f, 0.12f, 1}, 0.48f, 0.32f, 1.85f, {2.2f, -2.2f}, 7.0f, 0.9f,
                1.6f, 2.0f, 2.2f, 1.3f, 1.25f, 4.2f, 2.2f, 3, false, false, false, 8000};
    }
}

void addCab(MeshBuilder& b, const TruckShape& t, float frontZ, float floorY) {
    const glm::vec4 trim = shade(t.paint, 0.7f);
    float cabFront = frontZ;
    if (t.hoodLength > 0) {
        const float hz = frontZ - t.hoodLength * 0.5f;
        b.add(wedge({t.cabWidth * 0.86f, t.hoodHeight - floorY, t.hoodLength}, 0.25f, 0.0f, t.paint, 0.1f),
              at({0, floorY + (t.hoodHeight - floorY) * 0.5f, hz}));
        b.add(box({t.cabWidth * 0.7f, 0.5f, 0.06f}, colors::steel), at({0, floorY + 0.45f, frontZ + 0.02f}));
        cabFront = frontZ - t.hoodLength;
    }
    const float cz = cabFront - t.cabLength * 0.5f, ch = t.cabHeight;
    // Body of the cab with a sloped windscreen; the glass band sits just proud of its front and
    // back, leaning as they lean (no ledge under it to throw a shadow down the cab).
    const float setFront = 0.35f, setBack = 0.05f;      // how far the cab's top is set in, m
    const float glassLow = 0.52f, glassHigh = 0.88f;    // the band, as fractions of the cab height
    const float band = glassHigh - glassLow;
    const float glassFront = cabFront - setFront * glassLow + 0.01f;
    const float glassBack = cabFront - t.cabLength + setBack * glassLow - 0.01f;
    b.add(wedge({t.cabWidth, ch, t.cabLength}, setFront, setBack, t.paint, 0.08f), at({0, floorY + ch * 0.5f, cz}));
    b.add(wedge({t.cabWidth * 0.84f, ch * band, glassFront - glassBack}, setFront * band, setBack * band, colors::glass, 0.1f),
          at({0, floorY + ch * (glassLow + glassHigh) * 0.5f, (glassFront + glassBack) * 0.5f}));
    b.add(box({t.cabWidth + 0.04f, ch * 0.32f, t.cabLength * 0.46f}, colors::glass),
          at({0, floorY + ch * 0.68f, cz - 0.05f}));
    b.add(box({t.cabWidth + 0.06f, 0.1f, t.cabLength + 0.06f}, trim), at({0, floorY + 0.1f, cz}));
    for (float side : {-1.0f, 1.0f})
        b.add(box({0.32f, 0.2f, 0.12f}, {1.0f, 0.97f, 0.82f, 1}),
              at({side * t.cabWidth * 0.33f, floorY + 0.3f, frontZ + 0.03f}));
    b.add(box({t.cabWidth + 0.1f, 0.22f, 0.2f}, colors::steel), at({0, floorY - 0.05f, frontZ + 0.05f}));
    if (t.stacks)
        for (float side : {-1.0f, 1.0f})
            b.add(cylinder(0.08f, 2.2f, 8, colors::rim),
                  at({side * (t.cabWidth * 0.5f + 0.12f), floorY + 1.6f, cabFront - t.cabLength - 0.05f}));
    if (t.roofLights) {
        b.add(box({t.cabWidth * 0.8f, 0.1f, 0.2f}, colors::steel), at({0, floorY + ch + 0.05f, cabFront - 0.3f}));
        for (int i = 0; i < 4; ++i)
            b.add(box({0.18f, 0.16f, 0.1f}, {1.0f, 0.95f, 0.7f, 1}),
                  at({(float(i) - 1.5f) * 0.45f, floorY + ch + 0.16f, cabFront - 0.25f}));
    }
    if (t.bullBar)
        for (float y : {0.35f, 0.75f})
            b.add(box({t.cabWidth * 0.95f, 0.1f, 0.1f}, colors::steel), at({0, floorY + y - 0.2f, frontZ + 0.3f}));
}

} // namespace

TruckParts truck(int variant) {
    variant = ((variant % truckVariants) + truckVariants) % truckVariants;
    const TruckShape t = truckShape(variant);
    TruckParts parts;
    parts.paint = t.paint;
    parts.massKg = t.massKg;
    parts.wheelRadius = t.wheelRadius;
    parts.wheelWidth = t.wheelWidth;
    parts.wheel = wheelMesh(t.wheelRadius, t.wheelWidth);
    // Its shadow is the tyre's outline: ten sides keep it to within a couple of centimetres.
    parts.wheel.shadowMesh = std::make_shared<Mesh>(wheelMesh(t.wheelRadius, t.wheelWidth, 10));
    for (std::size_t i = 0; i < t.axles.size(); ++i)
        for (float side : {-1.0f, 1.0f}) {
            parts.wheelPositions.push_back({side * t.track * 0.5f, t.wheelRadius, t.axles[i]});
            parts.wheelSteers.push_back(i == 0);
        }

    MeshBuilder b;
    const float frameY = t.wheelRadius + 0.05f, frontZ = t.frameLength * 0.5f + 0.2f;
    b.add(box({t.frameWidth, 0.28f, t.frameLength}, colors::steel), at({0, frameY, 0.2f}));
    const float floorY = frameY + 0.2f;
    addCab(b, t, frontZ, floorY);
    // Mudguards over every wheel.
    for (const glm::vec3& w : parts.wheelPositions)
        b.add(box({t.wheelWidth + 0.12f, 0.08f, t.wheelRadius * 2.3f}, shade(t.paint, 0.55f)),
              at({w.x, w.y + t.wheelRadius + 0.1f, w.z}));

    // The bed: a wooden floor with steel sides, a headboard behind the cab.
    const float bedBack = -t.frameLength * 0.5f + 0.2f;
    const float bedZ = bedBack + t.bedLength * 0.5f, bedTop = floorY + 0.3f;
    b.add(box({t.bedWidth, 0.16f, t.bedLength}, colors::wood), at({0, bedTop - 0.08f, bedZ}));
    for (float side : {-1.0f, 1.0f})
        b.add(box({0.08f, 0.24f, t.bedLength}, shade(t.paint, 0.8f)),
              at({side * (t.bedWidth * 0.5f - 0.04f), bedTop - 0.06f, bedZ}));
    b.add(box({t.bedWidth, 1.3f, 0.12f}, colors::steel), at({0, bedTop + 0.65f, bedZ + t.bedLength * 0.5f + 0.06f}));
    parts.body = b.done();
    // The tail lights, white here: their own renderer colours them, and brightens them under braking.
    MeshBuilder lights;
    for (float side : {-1.0f, 1.0f})
        lights.add(box({0.2f, 0.14f, 0.05f}, colors::white), at({side * (t.bedWidth * 0.5f - 0.2f), frameY, bedBack - 0.2f}));
    parts.tailLights = lights.done();

    parts.bedCenter = {0, bedTop, bedZ};
    parts.bedSize = {t.bedWidth, t.bedLength};
    for (int i = 0; i < t.stakesPerSide; ++i) {
        const float z = bedBack + 0.3f + (t.bedLength - 0.6f) * float(i) / float(std::max(t.stakesPerSide - 1, 1));
        for (float side : {-1.0f, 1.0f}) parts.stakePositions.push_back({side * (t.bedWidth * 0.5f - 0.06f), bedTop, z});
    }
    parts.chassisCenter = {0, (parts.body.boundsMin.y + parts.body.boundsMax.y) * 0.5f + 0.1f,
                           (parts.body.boundsMin.z + parts.body.boundsMax.z) * 0.5f};
    parts.chassisSize = {t.cabWidth, parts.body.boundsMax.y - t.wheelRadius, parts.body.boundsMax.z - parts.body.boundsMin.z};
    return parts;
}

glm::vec4 carPaint(int index) {
    static const glm::vec4 paints[] = {{0.80f, 0.15f, 0.15f, 1}, {0.15f, 0.35f, 0.75f, 1}, {0.92f, 0.92f, 0.90f, 1},
                                       {0.20f, 0.20f, 0.22f, 1}, {0.95f, 0.75f, 0.15f, 1}, {0.25f, 0.60f, 0.35f, 1},
                                       {0.60f, 0.60f, 0.65f, 1}};
    const int n = int(std::size(paints));
    return paints[((index % n) + n) % n];
}

namespace {

// detail 0: the car itself; 1: ten-sided tyres, no rims; 2: body, cabin and six-sided tyres.
Mesh carAt(int variant, glm::vec4 paint, int detail) {
    struct Shape { float length, width, bodyH, cabinH, cabinLen, cabinZ, wheelR; bool bed; };
    static const Shape shapes[] = {
        {4.4f, 1.8f, 0.65f, 0.55f, 2.2f, -0.2f, 0.33f, false}, // sedan
        {3.8f, 1.7f, 0.65f, 0.6f, 2.0f, -0.45f, 0.31f, false}, // hatchback
        {4.9f, 1.95f, 0.9f, 1.0f, 3.6f, -0.5f, 0.34f, false},  // van
        {5.2f, 1.9f, 0.8f, 0.65f, 1.7f, 0.5f, 0.38f, true},    // pickup
    };
    const Shape& s = shapes[variant];
    MeshBuilder b;
    const float bodyY = s.wheelR + s.bodyH * 0.5f;
    b.add(wedge({s.width, s.bodyH, s.length}, 0.15f, 0.1f, paint), at({0, bodyY, 0}));
    const float cabinY = s.wheelR + s.bodyH + s.cabinH * 0.5f;
    const float slope = variant == 2 ? 0.4f : 0.55f;
    b.add(wedge({s.width * 0.9f, s.cabinH, s.cabinLen}, slope, variant == 1 ? 0.15f : 0.35f, paint, 0.08f),
          at({0, cabinY, s.cabinZ}));
    b.add(wedge({s.width * 0.92f, s.cabinH * 0.6f, s.cabinLen * 0.94f}, slope * 0.8f, 0.3f, colors::glass, 0.1f),
          at({0, cabinY + s.cabinH * 0.05f, s.cabinZ}));
    if (s.bed)
        for (float side : {-1.0f, 1.0f})
            b.add(box({0.08f, 0.35f, 1.9f}, paint), at({side * (s.width * 0.5f - 0.04f), s.wheelR + s.bodyH + 0.17f, -1.5f}));
    for (float side : {-1.0f, 1.0f}) {
        if (detail > 1) break;
        b.add(box({0.3f, 0.14f, 0.05f}, {1.0f, 0.97f, 0.85f, 1}), at({side * s.width * 0.32f, bodyY + 0.1f, s.length * 0.5f}));
        b.add(box({0.3f, 0.12f, 0.05f}, colors::red), at({side * s.width * 0.34f, bodyY + 0.12f, -s.length * 0.5f}));
    }
    const Mesh wheel = detail > 2 ? blockWheel(s.wheelR, 0.24f)
                                  : wheelMesh(s.wheelR, 0.24f, detail == 0 ? 24 : detail == 1 ? 10 : 6);
    const float axle = s.length * 0.5f - s.wheelR - 0.35f;
    for (float z : {axle, -axle})
        for (float side : {-1.0f, 1.0f}) b.add(wheel, at({side * (s.width * 0.5f - 0.1f), s.wheelR, z}));
    return b.done();
}

} // namespace

Mesh car(int variant, glm::vec4 paint) {
    variant = ((variant % carVariants) + carVariants) % carVariants;
    Mesh near = carAt(variant, paint, 0);
    near.farMesh = std::make_shared<Mesh>(carAt(variant, paint, 1));
    near.farDistance = vehicleDetailDistance;
    near.farMesh->farMesh = std::make_shared<Mesh>(carAt(variant, paint, 2));
    near.farMesh->farDistance = vehicleFarDistance;
    near.farMesh->farMesh->farMesh = std::make_shared<Mesh>(carAt(variant, paint, 3));
    near.farMesh->farMesh->farDistance = vehicleFarthestDistance;
    return near;
}

Mesh parkedTruck(int variant) {
    const TruckParts parts = truck(variant);
    auto whole = [&](const Mesh& wheel) {
        Mesh m = parts.body;
        m.append(parts.tailLights, glm::mat4(1.0f), colors::red);
        for (const glm::vec3& w : parts.wheelPositions) m.append(wheel, at(w));
        return m;
    };
    Mesh near = whole(parts.wheel);
    near.farMesh = std::make_shared<Mesh>(whole(wheelMesh(parts.wheelRadius, parts.wheelWidth, 10)));
    near.farDistance = vehicleDetailDistance;
    // Its ten-sided tyres cast its shadow, as a driven truck's wheels do.
    near.shadowMesh = near.farMesh;
    near.farMesh->farMesh = std::make_shared<Mesh>(whole(wheelMesh(parts.wheelRadius, parts.wheelWidth, 6)));
    near.farMesh->farDistance = vehicleFarDistance;
    // Farthest off its wheels are dark blocks of their size, as a car's are.
    near.farMesh->farMesh->farMesh = std::make_shared<Mesh>(
        whole(blockWheel(parts.wheelRadius, parts.wheelWidth)));
    near.farMesh->farMesh->farDistance = vehicleFarthestDistance;
    return near;
}

} // namespace game::content
