/*
 * Places obstacles on a track segment and plays the reaction to a hit. Each Spawn asks the segment
 * for the point at t, makes instances of the template there and attaches them under the segment's
 * objectRoot. Impacted later runs on one such instance: it starts the animation and sound at once
 * and leaves the hiding to a delayed routine.
 */
#include "track/Obstacle.h"

#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/data/ComponentType.h"
#include "platform/data/Template.h"
#include "platform/render/Renderer.h"
#include "track/TrackManager.h"
#include "track/TrackSegment.h"

namespace qmx {

QMX_REGISTER_COMPONENT(AllLaneObstacle)

void AllLaneObstacle::DeclareSettings(Settings<AllLaneObstacle>& s) {
    DeclareObstacle(s);
}

QMX_REGISTER_COMPONENT(SimpleBarricade)

void SimpleBarricade::DeclareSettings(Settings<SimpleBarricade>& s) {
    DeclareObstacle(s);
}

namespace {
// The hit shows for as long as the camera shakes; then the obstacle the hero ran through is no
// longer drawn, so it never comes between the camera and the hero as the run goes on.
constexpr float k_HitShownFor = 0.15f;

// Only drawing is switched off; the entity itself stays under its segment.
Routine HideAfterHit(Entity* e) {
    co_await WaitForSeconds(k_HitShownFor);
    std::vector<Renderer*> parts;
    e->GetComponentsInChildren(parts, true);
    for (Renderer* r : parts) r->visible = false;
}
}  // namespace

void Obstacle::Impacted() {
    StartRoutine(HideAfterHit(GetEntity()));
    if (Animation* anim = GetEntity()->GetComponentInChildren<Animation>()) anim->Play();
    AudioSource* audio = GetEntity()->GetComponent<AudioSource>();
    if (audio && impactedSound) {
        audio->Stop();
        // The source may have been looping another clip; left on, the flag would repeat the hit
        // sound.
        audio->loop = false;
        audio->clip = impactedSound;
        audio->Play();
    }
}

float Obstacle::LaneOffset(const TrackSegment& segment) {
    TrackManager* m = segment.manager.Get();
    return m ? m->laneOffset : 1.0f;
}

Entity* Obstacle::Place(TrackSegment& segment, const Template& source, const glm::vec3& pos,
                        const glm::quat& rot) {
    Entity* e = segment.GetEntity()->GetScene()->Instantiate(source, pos, rot);
    e->SetParent(segment.objectRoot, true);
    return e;
}

void AllLaneObstacle::Spawn(TrackSegment& segment, float t, const Template& source) {
    glm::vec3 p;
    glm::quat r;
    segment.GetPointAt(t, p, r);
    Place(segment, source, p, r);
}

void SimpleBarricade::Spawn(TrackSegment& segment, float t, const Template& source) {
    // The upper bound is exclusive, hence the + 1: the count is 1 or 2, and the lane below is -1,
    // 0 or 1.
    int count = Random::Range(k_MinObstacleCount, k_MaxObstacleCount + 1);
    int lane = Random::Range(k_LeftMostLaneIndex, k_RightMostLaneIndex + 1);
    glm::vec3 p;
    glm::quat r;
    segment.GetPointAt(t, p, r);
    const float offset = LaneOffset(segment);
    for (int i = 0; i < count; ++i) {
        Entity* e = segment.GetEntity()->GetScene()->Instantiate(source, p, r);
        // Past the right lane it wraps to the left one. With count 2 and lane 1, the instances
        // take lanes 1 and -1; at a lane offset of 1.5 they stand 1.5 to the right and 1.5 to the
        // left. A single wrap suffices because lane never exceeds 2 here.
        int l = lane <= k_RightMostLaneIndex ? lane : k_LeftMostLaneIndex;
        e->SetPosition(e->Position() + e->Right() * (static_cast<float>(l) * offset));
        e->SetParent(segment.objectRoot, true);
        ++lane;
    }
}

}  // namespace qmx
