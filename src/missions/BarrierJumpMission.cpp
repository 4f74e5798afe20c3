#include "missions/BarrierJumpMission.h"

namespace qmx {

void BarrierJumpMission::RunStart(TrackManager*) {
    m_Previous = {};
    m_Hits.assign(k_HitColliderCount, nullptr);
}

// Counts all-lane barriers under the jumping runner; wired up when the character controller
// and the obstacles land.
void BarrierJumpMission::Update(TrackManager*) {}

}  // namespace qmx
