/*
 * Builds the trucks from one shared table of descriptions and meshes, made on first use.
 * buildModel() creates the visible parts; the shop stops there and asks for logs as plain
 * pictures, while the drivable builders leave those out and add a body, colliders, wheels, engine
 * sound and logs with bodies of their own. Parts find each other by child name, so the model has
 * to be built before addVehicle() looks up its wheels. addLoad() records where every log was put,
 * and placeTruck() uses that record to restore the load.
 */
#include "scenes/Trucks.hpp"

#include "controls/ChangeSteerType.hpp"
#include "core/GameGUI.hpp"
#include "core/woodcollision1.hpp"
#include "scenes/level/TruckFeedback.hpp"
#include "scenes/level/TruckLoad.hpp"
#include "platform/Audio.hpp"
#include "platform/Meshes.hpp"
#include "scenes/content/PropMeshes.hpp"
#include "scenes/content/VehicleMeshes.hpp"
#include "platform/Physics.hpp"
#include "platform/VehiclePhysics.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace game {
using namespace platform;
namespace mesh = platform::meshes;

namespace {

constexpr float logDensity = 750; // kg per cubic metre, green softwood

// Made on the first call and handed out again after that. Callers hold the same object, so
// changing its colour for one part would change it for the others too.
MaterialRef vertexColored() {
    static MaterialRef m = std::make_shared<Material>();
    return m;
}

// Tail lights at rest (the shop's trucks keep this look; a driven truck's lights get their own).
MaterialRef tailLightLook() {
    static MaterialRef m = [] {
        auto mat = std::make_shared<Material>();
        mat->color = {0.45f, 0.05f, 0.04f, 1.0f};
        return mat;
    }();
    return m;
}

// Starts each part with the shared material; a caller that wants another look replaces it on the
// returned renderer, as the tail lights do.
MeshRenderer* addRenderer(GameObject* o, MeshRef m) {
    auto* r = o->addComponent<MeshRenderer>();
    r->mesh = std::move(m);
    r->setMaterial(vertexColored());
    return r;
}

// Logs in two layers nested in each other's gaps, as they are stacked on a timber truck.
std::vector<glm::vec3> loadLayout(const content::TruckParts& p, float logRadius) {
    std::vector<glm::vec3> out;
    // Neighbouring logs lie 2 cm apart so that their bodies do not start in contact: a radius of
    // 0.21 gives a pitch of 0.44.
    const float pitch = logRadius * 2 + 0.02f;
    // A bed 2.4 wide leaves 2.24 for logs, and 2.24 / 0.44 rounds down to 5. The minimum of two
    // keeps at least one log in the upper layer, which has one fewer.
    const int bottom = std::max(2, int((p.bedSize.x - 0.16f) / pitch));
    for (int layer = 0; layer < 2; ++layer) {
        const int n = bottom - layer;
        // 0.866 is the height of an equilateral triangle of side 1, so an upper log is one pitch
        // away from both logs under it: 0.44 * 0.866 = 0.38 higher. The extra 5 mm keeps the
        // bottom layer just clear of the bed.
        const float y = p.bedCenter.y + logRadius + 0.005f + float(layer) * pitch * 0.866f;
        for (int i = 0; i < n; ++i)
            out.push_back({(float(i) - float(n - 1) * 0.5f) * pitch, y, p.bedCenter.z - 0.05f});
    }
    return out;
}

TruckDescription describe(int index) {
    TruckDescription d;
    // Filled first, because p refers to it and the values below are derived from it. bedSize is a
    // flat size: x is the width, y the length along the truck's z.
    d.parts = content::truck(index);
    const content::TruckParts& p = d.parts;
    d.centerOfMass = {0, p.wheelRadius + 0.25f, p.bedCenter.z * 0.3f};
    d.logLength = p.bedSize.y - 0.15f;
    // Volume of a cylinder times density. With radius 0.21 and a bed 4 m long: 750 * 3.1416 *
    // 0.0441 * 4, about 416 kg a log.
    d.logMassKg = logDensity * glm::pi<float>() * d.logRadius * d.logRadius * p.bedSize.y;
    d.logLayout = loadLayout(p, d.logRadius);
    return d;
}

// Built once: every truck's description and meshes.
struct Shared {
    std::array<TruckDescription, truckCount> trucks;
    std::array<MeshRef, truckCount> body, wheel, tailLights, log;
    MeshRef stake;
    // A truck's description must be complete before its meshes are made, since the log mesh takes
    // its length and radius from there.
    Shared() {
        for (int i = 0; i < truckCount; ++i) {
            trucks[i] = describe(i);
            body[i] = mesh::share(trucks[i].parts.body);
            wheel[i] = mesh::share(trucks[i].parts.wheel);
            tailLights[i] = mesh::share(trucks[i].parts.tailLights);
            log[i] = mesh::share(content::log(trucks[i].logLength, trucks[i].logRadius, 8));
        }
        // One stake mesh serves every truck because describe() leaves stakeHeight at its default.
        // A height that differs by truck would need a mesh for each, or the stakes shown would not
        // match their colliders.
        stake = mesh::share(content::stake(trucks[0].stakeHeight));
    }
};

const Shared& shared() {
    // Initialised on the first call and kept until the process ends, so references into it, such
    // as those from truckDescription(), stay valid.
    static const Shared s;
    return s;
}

GameObject* buildModel(Engine& engine, int index, GameObject* parent, bool withLogs) {
    const Shared& s = shared();
    const TruckDescription& d = s.trucks[std::size_t(index)];
    const content::TruckParts& p = d.parts;
    GameObject* truck = engine.createObject(truckName(index), parent);
    addRenderer(engine.createObject("Body", truck), s.body[std::size_t(index)]);
    addRenderer(engine.createObject("TailLights", truck), s.tailLights[std::size_t(index)])->setMaterial(tailLightLook());
    for (std::size_t w = 0; w < p.wheelPositions.size(); ++w) {
        // addVehicle() finds the wheels again by these names, so the numbering here and there must
        // agree.
        GameObject* wheel = engine.createObject("Wheel" + std::to_string(w), truck);
        wheel->transform().localPosition = p.wheelPositions[w];
        // The same wheel mesh serves both sides; on the side with negative x it is turned half
        // round to face outwards.
        if (p.wheelPositions[w].x < 0) wheel->transform().localRotation = glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));
        addRenderer(wheel, s.wheel[std::size_t(index)]);
    }
    for (const glm::vec3& st : p.stakePositions) {
        GameObject* stake = engine.createObject("Stake", truck);
        stake->transform().localPosition = st;
        addRenderer(stake, s.stake);
    }
    if (withLogs)
        for (std::size_t i = 0; i < d.logLayout.size(); ++i) {
            GameObject* lg = engine.createObject("Log" + std::to_string(i), truck);
            lg->transform().localPosition = d.logLayout[i];
            // Rolls each log about its long axis, by 0, 1.1, 2.2 radians and so on, so that copies
            // of one mesh do not look alike.
            lg->transform().localRotation = glm::angleAxis(float(i) * 1.1f, glm::vec3(0, 0, 1));
            addRenderer(lg, s.log[std::size_t(index)]);
        }
    return truck;
}

// Size is the full extent of the box, not half of it, and the centre is in the truck's own space.
// Repeated calls add further colliders to the same object.
Collider* addBox(GameObject* o, glm::vec3 size, glm::vec3 center) {
    auto* c = o->addComponent<Collider>();
    c->shape = ColliderShape::Box;
    c->size = size;
    c->center = center;
    return c;
}

// The solid shape of the truck: frame and bed floor, cab, headboard and stakes, each a box
// of the truck's compound body. The wheels are rays of the vehicle physics.
void addTruckColliders(GameObject* truck, const TruckDescription& d) {
    const content::TruckParts& p = d.parts;
    const float stakeHeight = d.stakeHeight;
    const Mesh& b = p.body;
    // The height of bedCenter is the bed's upper surface, and the front is half the bed's length
    // ahead of its centre.
    const float bedTop = p.bedCenter.y, bedFront = p.bedCenter.z + p.bedSize.y * 0.5f;
    const float bottom = p.wheelRadius * 0.9f;
    addBox(truck, {p.bedSize.x, bedTop - bottom, b.boundsMax.z - b.boundsMin.z},
           {0, (bedTop + bottom) * 0.5f, (b.boundsMax.z + b.boundsMin.z) * 0.5f});
    // The cab box starts 0.1 ahead of the bed and ends at the front of the body mesh, so its
    // length follows from the model.
    const float cabLen = b.boundsMax.z - bedFront - 0.1f;
    addBox(truck, {std::min(p.chassisSize.x, p.bedSize.x + 0.2f), b.boundsMax.y - bedTop, cabLen},
           {0, (b.boundsMax.y + bedTop) * 0.5f, bedFront + 0.1f + cabLen * 0.5f});
    // The headboard reaches from 0.01 behind the bed's front edge to 0.13 ahead of it. It overlaps
    // the cab box, which leaves no slot for a log to catch in.
    addBox(truck, {p.bedSize.x, 1.3f, 0.14f}, {0, bedTop + 0.65f, bedFront + 0.06f});
    // A low bolster at the back end of the bed, as the load's chains would, keeps logs from
    // creeping off the back on long climbs.
    addBox(truck, {p.bedSize.x, 0.45f, 0.12f}, {0, bedTop + 0.225f, p.bedCenter.z - p.bedSize.y * 0.5f - 0.06f});
    // The stakes of each side hold the load as one rail: a log is longer than their spacing.
    for (float side : {-1.0f, 1.0f})
        addBox(truck, {0.12f, stakeHeight, p.bedSize.y}, {side * (p.bedSize.x * 0.5f - 0.06f), bedTop + stakeHeight * 0.5f, p.bedCenter.z});
}

void addVehicle(GameObject* truck, const TruckDescription& d) {
    const content::TruckParts& p = d.parts;
    auto* body = truck->addComponent<RigidBody>();
    body->mass = p.massKg;
    body->centerOfMass = d.centerOfMass;
    body->linearDamping = d.linearDamping;
    body->angularDamping = d.angularDamping;
    body->canSleep = false;
    addTruckColliders(truck, d);
    auto* v = truck->addComponent<VehiclePhysics>();
    v->guiPassHook = &ChangeSteerType::applyMode; // the player's choice of steering mode
    // Drops whatever wheels the component starts with, so that entry w in the list is the child
    // "Wheel" + w.
    v->wheels.clear();
    for (std::size_t w = 0; w < p.wheelPositions.size(); ++w) {
        VehicleWheel wheel;
        wheel.visual = truck->findChild("Wheel" + std::to_string(w));
        wheel.position = p.wheelPositions[w];
        wheel.radius = p.wheelRadius;
        wheel.steered = p.wheelSteers[w];
        // A wheel either steers or takes both drive and handbrake. wheelSteers is read by the same
        // index as wheelPositions and must be as long.
        wheel.driven = !p.wheelSteers[w];
        wheel.handbrake = !p.wheelSteers[w];
        v->wheels.push_back(wheel);
    }
    auto* engineSound = truck->addComponent<AudioSource>();
    engineSound->clip = Audio::clip("engine");
    engineSound->loop = true;
    engineSound->playOnAwake = true;
    engineSound->volume = 0.55f;
}

void addLoad(Engine& engine, GameObject* truck, int index) {
    const Shared& s = shared();
    const TruckDescription& d = s.trucks[std::size_t(index)];
    auto* load = truck->addComponent<TruckLoad>();
    load->bedCenter = d.parts.bedCenter;
    load->bedSize = d.parts.bedSize;
    for (std::size_t i = 0; i < d.logLayout.size(); ++i) {
        // These reuse the names of the shop's picture logs, so the model underneath has to be
        // built with withLogs false.
        GameObject* lg = engine.createObject("Log" + std::to_string(i), truck);
        lg->tag = "Log";
        lg->transform().localPosition = d.logLayout[i];
        // The body's long axis is its y (a capsule); the picture lies along z.
        lg->transform().localRotation = glm::angleAxis(glm::half_pi<float>(), glm::vec3(1, 0, 0)) *
                                        glm::angleAxis(float(i) * 1.1f, glm::vec3(0, 1, 0));
        GameObject* picture = engine.createObject("LogMesh", lg);
        // Undoes the quarter turn of the parent. Together the rotations come to a roll of i * 1.1
        // about z, the same picture as in the shop model.
        picture->transform().localRotation = glm::angleAxis(-glm::half_pi<float>(), glm::vec3(1, 0, 0));
        addRenderer(picture, s.log[std::size_t(index)]);
        auto* rb = lg->addComponent<RigidBody>();
        rb->mass = d.logMassKg;
        rb->friction = d.logFriction;
        rb->restitution = d.logRestitution;
        rb->linearDamping = d.logLinearDamping;
        rb->angularDamping = d.logAngularDamping;
        rb->cargo = true; // rides with the truck while it moves calmly; a free body when it does not
        auto* c = lg->addComponent<Collider>();
        c->shape = ColliderShape::Capsule;
        c->radius = d.logRadius;
        c->height = d.logLength;
        lg->addComponent<woodcollision1>();
        // Keeps the loaded pose relative to the truck, taken after both values are set;
        // placeTruck() puts the log back to it.
        load->logs.push_back({lg, lg->transform().localPosition, lg->transform().localRotation});
    }
}

} // namespace

std::string truckName(int index) { return "Truck" + std::to_string(index + 1); }

GameObject* buildTruckModel(Engine& engine, int index, GameObject* parent) {
    // An index out of range picks the nearest truck: -1 gives the first and 9 the last.
    return buildModel(engine, std::clamp(index, 0, truckCount - 1), parent, true);
}

const TruckDescription& truckDescription(int index) {
    return shared().trucks[std::size_t(std::clamp(index, 0, truckCount - 1))];
}

GameObject* buildTruck(Engine& engine, int index, GameObject* parent) {
    index = std::clamp(index, 0, truckCount - 1);
    GameObject* truck = buildModel(engine, index, parent, false);
    truck->tag = "Player";
    addVehicle(truck, truckDescription(index));
    truck->addComponent<GameGUI>();
    auto* feedback = truck->addComponent<TruckFeedback>();
    // Depends on the child name given in buildModel(); the result is used without a null check.
    feedback->tailLights = truck->findChild("TailLights")->getComponent<MeshRenderer>();
    auto* crunch = truck->addComponent<AudioSource>(); // after the engine's: that one is found first
    crunch->clip = Audio::clip("crash");
    feedback->effects = crunch;
    addLoad(engine, truck, index);
    return truck;
}

GameObject* buildDrivableTruck(Engine& engine, int index, bool withLoad, GameObject* parent) {
    index = std::clamp(index, 0, truckCount - 1);
    GameObject* truck = buildModel(engine, index, parent, false);
    addVehicle(truck, truckDescription(index));
    if (withLoad) addLoad(engine, truck, index);
    return truck;
}

void placeTruck(GameObject* truck, glm::vec3 position, glm::quat rotation) {
    if (!truck) return;
    // A simulated body is moved together with the transform, so that the two agree; before the
    // body is in the physics world the transform alone is enough.
    if (auto* body = truck->getComponent<RigidBody>(); body && body->simulated()) body->teleport(position, rotation);
    truck->transform().setPosition(position);
    truck->transform().setRotation(rotation);
    if (auto* body = truck->getComponent<RigidBody>(); body && body->simulated()) {
        // Speed from before the move would otherwise carry on at the new place.
        body->setVelocity({0, 0, 0});
        body->setAngularVelocity({0, 0, 0});
    }
    auto* load = truck->getComponent<TruckLoad>();
    if (!load) return;
    // Read after the truck has its new pose, because the logs' world positions are computed from
    // it.
    const glm::mat4 world = truck->transform().worldMatrix();
    for (const TruckLoad::Log& l : load->logs) {
        GameObject* o = l.object.get();
        // A log that no longer exists leaves an empty reference in the list and is skipped.
        if (!o) continue;
        o->transform().localPosition = l.localPosition;
        o->transform().localRotation = l.localRotation;
        auto* rb = o->getComponent<RigidBody>();
        if (rb && rb->simulated()) {
            // Bodies need world poses while the record is relative to the truck. With the truck
            // unrotated at (10, 0, 5), a log recorded at (0.22, 1.5, -1) goes to (10.22, 1.5, 4).
            rb->teleport(glm::vec3(world * glm::vec4(l.localPosition, 1.0f)), rotation * l.localRotation);
            rb->setVelocity({0, 0, 0});
            rb->setAngularVelocity({0, 0, 0});
        }
    }
}

// Gives 0 for a null truck and for one without a load, so callers need no check of their own.
int logsOnBed(const GameObject* truck) {
    const auto* load = truck ? truck->getComponent<TruckLoad>() : nullptr;
    return load ? load->onBed() : 0;
}

// Counts the recorded entries, whether or not a log still lies on the bed.
int logCount(const GameObject* truck) {
    const auto* load = truck ? truck->getComponent<TruckLoad>() : nullptr;
    return load ? int(load->logs.size()) : 0;
}

} // namespace game
