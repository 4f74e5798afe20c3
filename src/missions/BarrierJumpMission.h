#pragma once
// All-lane barriers jumped over, added up over every run.
#include <vector>

#include <glm/glm.hpp>

#include "missions/MissionBase.h"
#include "platform/core/Object.h"

namespace qmx {

class Collider;

class BarrierJumpMission : public MissionBase {
public:
    static constexpr float k_Targets[4] = {20, 50, 75, 100};

    bool HaveProgressBar() const override { return true; }
    void Created() override { ChooseTarget(k_Targets); }
    MissionType GetMissionType() const override { return MissionType::OBSTACLE_JUMP; }
    std::string GetMissionDesc() const override {
        return "Jump over " + TargetText() + " barriers";
    }
    void RunStart(TrackManager* track) override;
    void Update(TrackManager* track) override;

    static constexpr int k_HitColliderCount = 8;
    // Added to the runner's collider box: a thin column reaching 2 units above it.
    static constexpr glm::vec3 k_CharacterColliderSizeOffset{-0.3f, 2.0f, -0.3f};

private:
    // The barrier seen last, so that one barrier counts once however long it stays below.
    ObjectId m_Previous;
    // Filled by the box query each frame; sized once per run.
    std::vector<Collider*> m_Hits;
};

}  // namespace qmx
