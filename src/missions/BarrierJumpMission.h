#pragma once
// All-lane barriers jumped over, added up over every run.
#include <vector>

#include <glm/glm.hpp>

#include "missions/MissionBase.h"
#include "platform/core/Object.h"

namespace qmx {

class Collider;

// Writes the ids of the all-lane barriers among the first n colliders in the column under the
// jumping runner (its collider box grown by sizeOffset, the top at the runner's position);
// returns how many. The track module installs it, which keeps the missions (and the save
// file fuzzer that builds them alone) free of the physics engine.
using BarrierQuery = int (*)(TrackManager& track, const glm::vec3& sizeOffset, Collider** hits,
                             int n, ObjectId* barriers);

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
    static inline BarrierQuery s_FindBarriers = nullptr;

private:
    // The barrier seen last, so that one barrier counts once however long it stays below.
    ObjectId m_Previous;
    // Filled by the box query each frame; sized once per run.
    std::vector<Collider*> m_Hits;
    std::vector<ObjectId> m_Barriers;
};

}  // namespace qmx
