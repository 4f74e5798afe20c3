// The physics side of the barrier-jump mission: the all-lane barriers in a column whose top is
// at the runner's position, as tall and wide as its collider box grown by an offset.
#include "character/CharacterInputController.h"
#include "missions/BarrierJumpMission.h"
#include "platform/physics/Physics.h"
#include "track/Obstacle.h"
#include "track/TrackManager.h"

namespace qmx {
namespace {

int FindBarriersBelowRunner(TrackManager& track, const glm::vec3& sizeOffset, Collider** hits,
                            int n, ObjectId* barriers) {
    CharacterInputController* c = track.characterController.Get();
    CharacterCollider* cc = c ? c->characterCollider.Get() : nullptr;
    BoxCollider* box = cc ? cc->collider() : nullptr;
    if (!box) return 0;
    glm::vec3 size = box->size + sizeOffset;
    glm::vec3 centre = c->GetEntity()->Position() - glm::vec3(0.0f, size.y * 0.5f, 0.0f);
    int found =
        Physics::OverlapBox(centre, size * 0.5f, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), hits, n);
    int count = 0;
    for (int i = 0; i < found; ++i) {
        Entity* e = hits[i]->GetEntity();
        if (e->GetComponent<AllLaneObstacle>()) barriers[count++] = e->Id();
    }
    return count;
}

const bool s_Installed = (BarrierJumpMission::s_FindBarriers = &FindBarriersBelowRunner, true);

}  // namespace
}  // namespace qmx
