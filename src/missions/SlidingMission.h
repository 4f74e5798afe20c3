/*
 * Measures sliding as the sum of per-frame distance differences, taken only on frames where the
 * runner slides.
 */
#pragma once
// Distance slid, added up over every run.
#include "missions/MissionBase.h"

namespace qmx {

class SlidingMission : public MissionBase {
public:
    static constexpr float k_Targets[4] = {20, 30, 75, 150};

    bool HaveProgressBar() const override { return true; }
    void Created() override { ChooseTarget(k_Targets); }
    MissionType GetMissionType() const override { return MissionType::SLIDING; }
    std::string GetMissionDesc() const override { return "Slide for " + TargetText() + "m"; }
    void RunStart(const RunState& run) override;
    void Update(const RunState& run) override;

private:
    // Refreshed on frames without a slide too; otherwise the first sliding frame would add all the
    // distance run since the last slide.
    float m_PreviousWorldDist = 0.0f;
};

}  // namespace qmx
