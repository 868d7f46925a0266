#pragma once
// Wheeled-vehicle physics for a heavy road vehicle. Sits on the vehicle's object next to its
// RigidBody (and colliders) and turns it into a raycast vehicle with 4 or 6 wheels: an
// engine with a torque curve, an automatic gearbox with reverse, brakes and a handbrake,
// speed-sensitive steering, anti-roll, suspension for a heavy load and a hold brake that
// keeps a stopped vehicle from creeping.
//
// Driving input, every mode: keyboard and gamepad through the named axes ("Horizontal"
// steers, "Vertical" is gas (+) and brake/reverse (-), "Jump" is the handbrake, Space on
// the keyboard), plus the vehicle's own mobile controls (MobileControls) drawn in its GUI
// pass: gas and brake pedals, left/right arrow buttons and a handbrake button (button mode
// only), its own steering wheel (wheel mode) or the device's tilt (tilt mode, neutral taken
// when the mode begins). Braking while stopped engages reverse; gas while reversing brakes
// first. The AudioSource on its object, if any, is the engine's sound (EngineSound).
//
// At the end of every GUI pass the game's control-mode hook (guiPassHook) runs.
#include "platform/Component.hpp"
#include "platform/Gui.hpp"
#include "platform/vehicle/EngineSound.hpp"
#include "platform/vehicle/MobileControls.hpp"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class RigidBody;
class AudioSource;

struct VehicleWheel {
    // The child object drawn as this wheel (turned and spun by the vehicle). Its local
    // position when the vehicle starts is the wheel centre at rest.
    Ref<GameObject> visual;
    glm::vec3 position{0.0f};   // wheel centre at rest in the vehicle's local space, when no visual
    float radius = 0.55f;       // m
    bool steered = false;
    bool driven = false;
    bool handbrake = false;     // the handbrake acts on this wheel
};

class VehiclePhysics : public Component {
public:
    // ---- values the game reads and writes ----
    // Enables the control-mode hook. False when the process starts; the game turns it on.
    static bool showMobileControllerChangerButtons;
    bool canControl = true;                // accepts player (and autopilot) control
    bool useAccelerometerForSteer = false; // steer from the device's sideways tilt
    bool steeringWheelControl = false;     // steer from the on-screen wheel (when tilt is off)
    bool mobileControls = true;            // draw and read the on-screen pedals, arrows and wheel
    // Their layout (set when the vehicle starts) and settings: tilt multiplier and dead zone,
    // the wheel's turn and return speed.
    MobileControls controls;

    static void resetStatics();
    // The game's control-mode hook, given by the scene builder: run at the end of every GUI
    // pass while showMobileControllerChangerButtons is on and the vehicle accepts control.
    std::function<void(VehiclePhysics&)> guiPassHook;

    // ---- wheels and suspension ----
    std::vector<VehicleWheel> wheels;
    float suspensionRestLength = 0.35f;  // m, from the mount to the wheel centre at rest
    float suspensionTravel = 0.30f;      // m of compression allowed
    float suspensionStiffness = 28.0f;   // spring per kg of the vehicle (N/m per kg)
    float dampingCompression = 0.25f;    // k in k·2·√stiffness
    float dampingRelaxation = 0.35f;
    float tireGrip = 1.25f;              // friction coefficient of the tyres
    float rollInfluence = 0.08f;         // how far side forces act above the ground (0 = at the axle)
    float antiRoll = 0.8f;               // anti-roll bar, fraction of the spring rate per axle

    // ---- engine and gearbox ----
    // Torque curve (rpm, N·m), linearly interpolated; zero above maxRpm (the governor).
    std::vector<glm::vec2> torqueCurve{{600, 500}, {1000, 740}, {1400, 820}, {1800, 780}, {2100, 660}, {2300, 0}};
    float idleRpm = 600.0f;
    float maxRpm = 2300.0f;
    std::vector<float> gearRatios{6.2f, 3.9f, 2.5f, 1.65f, 1.25f, 1.0f};
    float reverseRatio = 6.0f;
    float finalDrive = 5.2f;             // used as set when governedSpeed is 0
    // km/h at maxRpm in top gear: sets the final drive from the driven wheels' size, so that
    // vehicles on big or small wheels top out alike. 0 keeps finalDrive.
    float governedSpeed = 0.0f;
    // The loaded mass (kg) the torque curve and brake forces are for. The engine and brakes
    // scale with the weight the wheels carry (vehicle and load), so a heavier load feels as
    // heavy but not sluggish. 0 turns the scaling off.
    float referenceMass = 0.0f;
    float drivetrainEfficiency = 0.85f;
    float upshiftRpm = 1950.0f;
    float downshiftRpm = 1050.0f;
    float shiftTime = 0.35f;             // s without drive while a gear changes

    // ---- brakes, steering, resistance ----
    float brakeForce = 9000.0f;          // N per wheel at full brake
    float handbrakeForce = 20000.0f;     // N per handbrake wheel
    float holdSpeed = 1.0f;              // km/h under which a vehicle without input is held
    float maxSteerAngle = 34.0f;         // degrees at standstill
    float minSteerAngle = 9.0f;          // degrees at steerFadeSpeed and above
    float steerFadeSpeed = 80.0f;        // km/h
    float steerSpeed = 2.5f;             // steering travel per second (full lock = 1)
    float dragArea = 5.0f;               // drag coefficient × frontal area, m²
    float rollingResistance = 0.010f;    // fraction of the weight

    // ---- the built-in driver ----
    // While on, these replace the player's input (keyboard, gamepad and mobile controls).
    void setAutopilot(bool on) { autopilot_ = on; }
    bool autopilot() const { return autopilot_; }
    float autopilotSteer = 0.0f;    // -1 full left .. 1 full right
    float autopilotThrottle = 0.0f; // 0..1
    float autopilotBrake = 0.0f;    // 0..1

    // ---- readings ----
    float speedKmh() const { return speedKmh_; }   // signed: forward positive
    float engineRpm() const { return rpm_; }
    int gear() const { return gear_; }             // -1 reverse, 1.. forward
    float steer() const { return steer_; }         // applied steering, -1..1 (right positive)
    float throttle() const { return throttle_; }   // demands of the last fixed step
    float loadFactor() const { return load_; }     // carried weight / referenceMass
    float brake() const { return brake_; }
    float handbrake() const { return inHandbrake_; } // the player's handbrake demand, 0..1
    bool holding() const { return holding_; }      // the hold brake is on
    int wheelsOnGround() const;

    // Puts the vehicle upright where it is, slightly lifted, with all motion stopped.
    void reset();

    VehiclePhysics();
    ~VehiclePhysics() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void lateUpdate() override;
    void onGui() override;
    void onDisable() override;

    struct Impl;

private:
    // What the vehicle is asked to do in one fixed step, from the autopilot or the player.
    struct Demand {
        float steer = 0, gas = 0, brake = 0, hand = 0;
    };
    // The gearbox's choice of direction: which pedal drives and which one brakes.
    struct Pedals {
        float drive = 0, brake = 0;
    };

    // One fixed step, in this order.
    void step();
    Demand demand() const;
    Pedals chooseDirection(const Demand& d);
    void shiftGears(float wheelRpm, float axle, float drive, float dt);
    float updateRpm(float wheelRpm, float ratio, float drive);
    float driveForce(float engineRpm, float ratio, float drive, float radius, float scale) const;
    void applyBrakes(float force, int driven, const Pedals& p, float hand, float scale, float dt);
    void applySteering(float steer, float dt);
    void applyBodyForces();
    void holdOnSlope(int wheelCount);
    void measureLoad();

    float forwardSpeed() const;                    // m/s along the vehicle's heading
    float drivenWheelRadius(int& driven) const;    // mean radius of the driven wheels, m
    float axleRatio(float radius) const;           // the final drive
    float gearRatio(int gear, float axle) const;   // engine turns per wheel turn
    MobileControls::Mode controlMode() const;
    void readPlayerInput();
    RigidBody& rb() const;

    std::unique_ptr<Impl> impl_;
    EngineSound sound_;
    bool autopilot_ = false;
    // Demands from the player, refreshed every frame.
    float inSteer_ = 0, inGas_ = 0, inBrake_ = 0, inHandbrake_ = 0;
    float steer_ = 0, throttle_ = 0, brake_ = 0;
    float speedKmh_ = 0, rpm_ = 600;
    float load_ = 0; // 0 until measured
    int gear_ = 1;
    float shiftTimer_ = 0;
    bool holding_ = false;
};

} // namespace platform
