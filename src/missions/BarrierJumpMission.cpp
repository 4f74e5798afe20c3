#include "missions/BarrierJumpMission.h"

#include "character/CharacterInputController.h"
#include "track/TrackManager.h"

namespace qmx {

void BarrierJumpMission::RunStart(TrackManager*) {
    m_Previous = {};
    m_Hits.assign(k_HitColliderCount, nullptr);
    m_Barriers.assign(k_HitColliderCount, ObjectId{});
}

// While the runner jumps: each all-lane barrier found below it counts once, however many
// frames it stays there.
void BarrierJumpMission::Update(TrackManager* track) {
    CharacterInputController* c = track->characterController.Get();
    if (!c || !c->isJumping() || !s_FindBarriers || m_Hits.empty()) return;
    int n = s_FindBarriers(*track, k_CharacterColliderSizeOffset, m_Hits.data(),
                           static_cast<int>(m_Hits.size()), m_Barriers.data());
    for (int i = 0; i < n; ++i) {
        if (m_Barriers[i] != m_Previous) progress += 1.0f;
        m_Previous = m_Barriers[i];
    }
}

}  // namespace qmx
