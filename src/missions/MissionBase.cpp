/*
 * Holds what the mission kinds share: building a blank mission from its kind, drawing a target
 * with its reward, and printing that target.
 */
#include "missions/MissionBase.h"

#include <algorithm>
#include <cmath>

#include "missions/BarrierJumpMission.h"
#include "missions/MultiplierMission.h"
#include "missions/PickupMission.h"
#include "missions/SingleRunMission.h"
#include "missions/SlidingMission.h"
#include "platform/core/Digits.h"
#include "platform/core/Random.h"

namespace qmx {

std::unique_ptr<MissionBase> MissionBase::GetNewMissionFromType(MissionType type) {
    switch (type) {
        case MissionType::SINGLE_RUN:
            return std::make_unique<SingleRunMission>();
        case MissionType::PICKUP:
            return std::make_unique<PickupMission>();
        case MissionType::OBSTACLE_JUMP:
            return std::make_unique<BarrierJumpMission>();
        case MissionType::SLIDING:
            return std::make_unique<SlidingMission>();
        case MissionType::MULTIPLIER:
            return std::make_unique<MultiplierMission>();
        // MAX and unknown codes cast from a number end here, so callers must be ready for null.
        default:
            return nullptr;
    }
}

void MissionBase::ChooseTarget(const float (&targets)[4]) {
    // The index must stay within 0 to 3. With targets 3, 5, 8, 10, index 2 gives a target of 8 and
    // a reward of 3.
    int i = Random::Range(0, 4);
    max = targets[i];
    reward = i + 1;
    progress = 0.0f;
}

std::string MissionBase::TargetText() const {
    // A target read from a damaged file may be anything: no undefined conversion.
    if (!(max == max)) return "0";
    double whole = std::trunc(static_cast<double>(max));
    // Infinities and huge values stop at the 32-bit limits; 1999.9 has already become 1999.
    whole = std::clamp(whole, -2147483648.0, 2147483647.0);
    return GroupedDigits(static_cast<int64_t>(whole));
}

}  // namespace qmx
