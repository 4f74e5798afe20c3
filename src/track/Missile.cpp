/*
 * Moves an obstacle that charges at the runner, and warns of flying ones. Spawn places a copy in a
 * random lane and hands it its segment; without that link Update returns at once. Update waits
 * until that segment is second in the track manager's list, sets off the run animation and sound,
 * and from then on moves the copy along its own forward direction. MissileDetect works apart from
 * this: its trigger callbacks filter by template and layer, then switch an arrow and a flag.
 */
#include "track/Missile.h"

#include "platform/core/Entity.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/data/Template.h"
#include "platform/physics/Collider.h"
#include "track/TrackManager.h"

namespace qmx {

QMX_REGISTER_COMPONENT(Missile)
QMX_REGISTER_COMPONENT(MissileDetect)

void Missile::Spawn(TrackSegment& segment, float t, const Template& source) {
    int lane = Random::Range(k_LeftMostLaneIndex, k_RightMostLaneIndex + 1);
    glm::vec3 p;
    glm::quat r;
    segment.GetPointAt(t, p, r);
    Entity* e = Place(segment, source, p, r);
    // The lane shift has to come before the half turn below: once turned about, Right() points to
    // the other side, and lane -1 would land where lane 1 belongs.
    e->SetPosition(e->Position() + e->Right() * (static_cast<float>(lane) * LaneOffset(segment)));
    // Turn about to face back along the track, towards the character.
    e->SetRotation(e->Rotation() * glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)));
    if (auto* m = e->GetComponent<Missile>()) m->m_OwnSegement = &segment;
}

void Missile::Awake() {
    m_Audio = GetEntity()->GetComponent<AudioSource>();
    if (AudioSource* audio = m_Audio.Get(); audio && warningSound) audio->PlayOneShot(warningSound);
}

void Missile::Update() {
    TrackSegment* own = m_OwnSegement.Get();
    TrackManager* track = own ? own->manager.Get() : nullptr;
    if (!track || !track->isMoving()) return;
    bool wasMoving = m_IsMoving;
    if (!m_IsMoving) {
        const auto& segs = track->segments();
        // Index 1 is the segment after the runner's; the size test comes first because the list
        // may hold a single segment or none.
        if (segs.size() <= 1 || segs[1] != own) return;
        static const int s_RunHash = Animator::StringToHash("Run");
        if (Animator* a = animator.Get()) a->SetTrigger(s_RunHash);
        if (AudioSource* audio = m_Audio.Get(); audio && !movingSound.empty()) {
            audio->clip = movingSound[Random::Range(0, static_cast<int>(movingSound.size()))];
            audio->Play();
            audio->loop = true;
        }
        m_IsMoving = true;
    }
    Entity* e = GetEntity();
    glm::vec3 step = e->Forward() * (k_Speed * Time::deltaTime);
    // Uses the value from before this update, so a ground missile starts to travel one update
    // after its run trigger. A flying one takes the second step below at once, then two per
    // update: at speed 5, 10 units a second.
    if (wasMoving) e->SetPosition(e->Position() + step);
    if (m_IsMoving && isFlyingDino) e->SetPosition(e->Position() + step);
}

void Missile::Impacted() {
    Obstacle::Impacted();
    static const int s_DeathHash = Animator::StringToHash("Death");
    if (Animator* a = animator.Get()) a->SetTrigger(s_DeathHash);
}

bool MissileDetect::IsFlyingObstacle(const Collider* other) {
    const Entity* e = other ? other->GetEntity() : nullptr;
    if (!e || !e->SourceTemplate() || e->SourceTemplate()->Name() != k_FlyingTemplate) return false;
    // The instance's own root, not a part inside it (or a copy nested in something else).
    const Entity* parent = e->Parent();
    if (parent && parent->SourceTemplate() == e->SourceTemplate()) return false;
    return e->layer == Layers::NameToLayer("Obstacle");
}

void MissileDetect::Start() {
    audioSrc = GetEntity()->GetComponent<AudioSource>();
    if (Entity* arrow = arrowMesh.Get()) arrow->SetActive(false);
}

void MissileDetect::OnTriggerEnter(Collider* other) {
    // The same filter guards enter and exit, so other colliders passing through leave the arrow
    // alone.
    if (!IsFlyingObstacle(other)) return;
    ObjectDetected = true;
    Log::Debug("ObjectDetected: true");
    if (AudioSource* audio = audioSrc.Get(); audio && alertSound) audio->PlayOneShot(alertSound);
    if (Entity* arrow = arrowMesh.Get()) arrow->SetActive(true);
}

void MissileDetect::OnTriggerExit(Collider* other) {
    if (!IsFlyingObstacle(other)) return;
    ObjectDetected = false;
    Log::Debug("ObjectDetected: false");
    if (Entity* arrow = arrowMesh.Get()) arrow->SetActive(false);
}

}  // namespace qmx
