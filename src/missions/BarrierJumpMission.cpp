#include "missions/BarrierJumpMission.h"

namespace qmx {

void BarrierJumpMission::RunStart(const RunState&) {}

// The track counts each all-lane barrier below the jumping runner once; this adds them up.
void BarrierJumpMission::Update(const RunState& run) {
    progress += static_cast<float>(run.barriersJumped);
}

}  // namespace qmx
