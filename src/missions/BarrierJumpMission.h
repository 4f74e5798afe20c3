/*
 * Adds the run record's barrier count to progress on every update, and leaves progress alone when
 * a run starts, so the total carries over. That count must therefore cover one frame only.
 */
#pragma once
// All-lane barriers jumped over, added up over every run.
#include "missions/MissionBase.h"

namespace qmx {

class BarrierJumpMission : public MissionBase {
public:
    // Position sets the pay: 20 pays 1, 100 pays 4.
    static constexpr float k_Targets[4] = {20, 50, 75, 100};

    bool HaveProgressBar() const override { return true; }
    void Created() override { ChooseTarget(k_Targets); }
    MissionType GetMissionType() const override { return MissionType::OBSTACLE_JUMP; }
    std::string GetMissionDesc() const override {
        return "Jump over " + TargetText() + " barriers";
    }
    void RunStart(const RunState& run) override;
    void Update(const RunState& run) override;
};

}  // namespace qmx
