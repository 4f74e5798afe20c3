#pragma once
// Distance in one run: each run starts again from zero.
#include "missions/MissionBase.h"

namespace qmx {

class SingleRunMission : public MissionBase {
public:
    static constexpr float k_Targets[4] = {500, 1000, 1500, 2000};

    bool HaveProgressBar() const override { return false; }
    void Created() override { ChooseTarget(k_Targets); }
    MissionType GetMissionType() const override { return MissionType::SINGLE_RUN; }
    std::string GetMissionDesc() const override {
        return "Run " + TargetText() + "m in a single run";
    }
    void RunStart(const RunState& run) override;
    void Update(const RunState& run) override;
};

}  // namespace qmx
