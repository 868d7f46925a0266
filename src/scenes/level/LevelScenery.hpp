#pragma once
// The scenery of one level, built from its data file the first time the level is switched
// on (startlevel switches on only the chosen one, so only that one is built): the ground
// (tag "ground"), the road, trees, rocks and roadside posts and signs, traffic in its lanes
// ("Traffic", "TrafficCar"), wrecks on the shoulder ("crashed"), crossings with cross traffic
// ("trafic") and horn zones, the start zone with its orbit camera, the finish zone
// ("levelcomplete"), the scenery jeep, the sound of the place, and the level's rivers and
// lakes with their bridges, reeds and shore stones (scenery only, no colliders). It then puts
// the trucks at the start.
#include "scenes/level/ChaseCamera.hpp"
#include "scenes/level/CrossTraffic.hpp"
#include "scenes/level/LevelData.hpp"
#include "scenes/level/LevelGround.hpp"
#include "scenes/level/LevelLook.hpp"
#include "scenes/level/LevelPieces.hpp"
#include "scenes/level/TrafficMover.hpp"
#include "platform/GameObject.hpp"

#include <memory>
#include <vector>

namespace game {

class LevelScenery : public platform::Component {
public:
    int number = 1;                 // the level this scenery is
    std::string dataFile;           // its layout; empty: assets/levels/level<number>.json
    float startAlong = 16;          // metres along the road where the truck starts
    float finishBeforeEnd = 25;     // metres before the road's end where the finish zone lies

    void onEnable() override;

    bool built() const { return built_; }
    bool loaded() const { return loaded_; } // false when the level file was bad
    const LevelData& data() const { return data_; }
    const LevelLook& look() const { return look_; }
    std::shared_ptr<const LevelGround> ground() const { return ground_; }
    std::shared_ptr<const RoadPath> road() const { return road_; }
    float finishAlong() const { return road_ ? road_->length() - finishBeforeEnd : 0; }
    const std::vector<platform::Ref<CrossTraffic>>& crossings() const { return crossings_; }
    const std::vector<platform::Ref<TrafficMover>>& traffic() const { return traffic_; }
    const std::vector<platform::Ref<platform::GameObject>>& obstacles() const { return obstacles_; }
    // The trees' crowns, which the chase camera keeps out of its sight line.
    std::shared_ptr<const std::vector<SightBlocker>> crowns() const { return crowns_; }

    // The active level's scenery, or nullptr.
    static LevelScenery* active();

private:
    void build();
    void buildFallbackGround();
    void buildGroundAndRoad();
    void buildWater();
    void buildBridges(platform::GameObject* group);
    void buildShore(platform::GameObject* group);
    bool onBridge(float along) const;
    // A roadside marker at `side` metres off the centre line would stand by the water.
    bool byWater(float along, float side) const;
    void buildYards();
    void buildTrees();
    void buildRoadside();
    void buildObstacles();
    void buildTraffic();
    void buildCrossings();
    void buildStartAndFinish();
    void buildJeep();
    void buildAmbience();
    void placeTrucks();
    void applyLook();
    platform::GameObject* make(const std::string& name, platform::GameObject* parent = nullptr);

    bool built_ = false, loaded_ = false;
    LevelData data_;
    LevelLook look_;
    std::vector<glm::vec3> clearings_; // where no tree stands: (x, radius, z)
    std::shared_ptr<const LevelGround> ground_;
    std::shared_ptr<const RoadPath> road_;
    LevelPieces pieces_; // while the build runs
    platform::MaterialRef groundMaterial_; // the land's, the road's and the farm tracks' (with ground detail)
    std::vector<platform::Ref<CrossTraffic>> crossings_;
    std::vector<platform::Ref<TrafficMover>> traffic_;
    std::vector<platform::Ref<platform::GameObject>> obstacles_;
    std::shared_ptr<std::vector<SightBlocker>> crowns_ = std::make_shared<std::vector<SightBlocker>>();
};

} // namespace game
