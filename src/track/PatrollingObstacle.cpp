/*
 * Sweeps an obstacle from side to side over the lanes at constant speed. Spawn puts it on the path
 * centre and records the segment, which Start needs for the lane spacing when it sets the starting
 * lane and the speed. Update then turns the distance walked into a sideways offset, until Impacted
 * clears the moving flag.
 */
#include "track/PatrollingObstacle.h"

#include <cmath>

#include "platform/core/Entity.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace qmx {

QMX_REGISTER_COMPONENT(PatrollingObstacle)

namespace {
// Folds a growing x into a value that runs from 0 to w and back: with w 3, an x of 4 gives 6 - 4 =
// 2. w must not be 0, or fmod yields NaN.
float PingPong(float x, float w) {
    float m = std::fmod(x, 2.0f * w);
    if (m < 0.0f) m += 2.0f * w;
    return m <= w ? m : 2.0f * w - m;
}
}  // namespace

void PatrollingObstacle::Spawn(TrackSegment& segment, float t, const Template& source) {
    glm::vec3 p;
    glm::quat r;
    segment.GetPointAt(t, p, r);
    Entity* e = Place(segment, source, p, r);
    if (auto* po = e->GetComponent<PatrollingObstacle>()) po->m_Segement = &segment;
}

void PatrollingObstacle::Start() {
    Entity* e = GetEntity();
    m_Audio = e->GetComponent<AudioSource>();
    if (AudioSource* audio = m_Audio.Get(); audio && !patrollingSound.empty()) {
        audio->loop = true;
        audio->clip = patrollingSound[Random::Range(0, static_cast<int>(patrollingSound.size()))];
        audio->Play();
    }
    float offset = m_Segement ? LaneOffset(*m_Segement.Get()) : 1.0f;
    m_OriginalPosition = e->LocalPosition() + e->Right() * offset;
    e->SetLocalPosition(m_OriginalPosition);
    float d = Random::Range(minTime, maxTime);
    // There and back is four lane offsets in d seconds: with offset 1.5 and d 3, 6 units at 2 a
    // second.
    m_MaxSpeed = offset * k_LaneOffsetToFullWidth * 2.0f / d;
    static const int s_SpeedRatioHash = Animator::StringToHash("SpeedRatio");
    if (Animator* a = animator.Get()) a->SetFloat(s_SpeedRatioHash, a->CurrentClipLength(0) / d);
}

void PatrollingObstacle::Update() {
    if (!m_Moving) return;
    float offset = m_Segement ? LaneOffset(*m_Segement.Get()) : 1.0f;
    m_CurrentPos += Time::deltaTime * m_MaxSpeed;
    Entity* e = GetEntity();
    e->SetLocalPosition(m_OriginalPosition -
                        e->Right() * PingPong(m_CurrentPos, k_LaneOffsetToFullWidth * offset));
}

void PatrollingObstacle::Impacted() {
    m_Moving = false;
    Obstacle::Impacted();
    static const int s_DeadHash = Animator::StringToHash("Dead");
    if (Animator* a = animator.Get()) a->SetTrigger(s_DeadHash);
}

}  // namespace qmx
