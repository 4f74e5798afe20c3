/*
 * Declares a mission that draws its target through ChooseTarget and keeps the peak that Update
 * sees.
 */
#pragma once
// Highest score multiplier reached in one run.
#include "missions/MissionBase.h"
#include "run/RunRules.h"

namespace qmx {

class MultiplierMission : public MissionBase {
public:
    // Order sets the reward: x3 pays 1, x10 pays 4.
    static constexpr float k_Targets[4] = {3, 5, 8, 10};

    bool HaveProgressBar() const override { return false; }
    void Created() override { ChooseTarget(k_Targets); }
    MissionType GetMissionType() const override { return MissionType::MULTIPLIER; }
    std::string GetMissionDesc() const override {
        return "Reach a x" + TargetText() + " multiplier";
    }
    // A target equal to the assisted top still counts as possible.
    bool PossibleWithAssist() const override {
        return max <= static_cast<float>(RunRules::k_AssistTopMultiplier);
    }
    void RunStart(const RunState& run) override;
    void Update(const RunState& run) override;
};

}  // namespace qmx
