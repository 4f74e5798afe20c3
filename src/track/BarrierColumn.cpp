/*
 * Queries the physics for colliders in a box below the runner and counts the all-lane barriers
 * that differ from the last one seen, which is remembered between calls until Reset.
 */
#include "track/BarrierColumn.h"

#include "character/CharacterInputController.h"
#include "platform/physics/Physics.h"
#include "track/Obstacle.h"

namespace qmx {

BarrierColumn::BarrierColumn() : m_Hits(k_HitColliderCount, nullptr) {}

int BarrierColumn::CountNew(const CharacterInputController& runner) {
    CharacterCollider* cc = runner.characterCollider.Get();
    BoxCollider* box = cc ? cc->collider() : nullptr;
    if (!box) return 0;
    glm::vec3 size = box->size + k_CharacterColliderSizeOffset;
    // Half the height down puts the top at the runner: a box 1 high grows to 3, so its centre lies
    // 1.5 below.
    glm::vec3 centre = runner.GetEntity()->Position() - glm::vec3(0.0f, size.y * 0.5f, 0.0f);
    int found = Physics::OverlapBox(centre, size * 0.5f, glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                    m_Hits.data(), static_cast<int>(m_Hits.size()));
    int count = 0;
    for (int i = 0; i < found; ++i) {
        Entity* e = m_Hits[i]->GetEntity();
        if (!e->GetComponent<AllLaneObstacle>()) continue;
        // Barrier A in two frames, then B, gives 1, 0 and 1.
        if (e->Id() != m_Previous) ++count;
        m_Previous = e->Id();
    }
    return count;
}

}  // namespace qmx
