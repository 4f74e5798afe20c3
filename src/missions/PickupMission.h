#pragma once
// Fruit collected, added up over every run.
#include "missions/MissionBase.h"

namespace qmx {

class PickupMission : public MissionBase {
public:
    static constexpr float k_Targets[4] = {1000, 2000, 3000, 4000};

    bool HaveProgressBar() const override { return true; }
    void Created() override { ChooseTarget(k_Targets); }
    MissionType GetMissionType() const override { return MissionType::PICKUP; }
    std::string GetMissionDesc() const override { return "Pick up " + TargetText() + " fruit"; }
    void RunStart(const RunState& run) override;
    void Update(const RunState& run) override;

    // The runner's fruit count at the last update, so that only the growth is added.
    int32_t previousCoinAmount = 0;
};

}  // namespace qmx
