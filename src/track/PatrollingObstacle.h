#pragma once
// Walks sideways across all lanes, right lane to left lane and back, one full cycle taking a
// random time in [minTime, maxTime]. It patrols whether or not the track moves; a hit stops it.
#include <glm/glm.hpp>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"

#include "track/Obstacle.h"
#include "track/TrackSegment.h"

namespace qmx {

class PatrollingObstacle : public Obstacle {
    QMX_COMPONENT(PatrollingObstacle)
    static constexpr float k_LaneOffsetToFullWidth = 2.0f;

    float minTime = 2.0f;
    float maxTime = 5.0f;
    Ref<Animator> animator;                     // optional: "SpeedRatio" and "Dead"
    std::vector<AudioClipPtr> patrollingSound;  // one loops while it exists
    Ref<TrackSegment> m_Segement;
    glm::vec3 m_OriginalPosition{0.0f};
    float m_MaxSpeed = 0.0f;
    float m_CurrentPos = 0.0f;
    bool m_Moving = true;
    Ref<AudioSource> m_Audio;

    void Spawn(TrackSegment& segment, float t, const Template& source) override;
    void Impacted() override;

    static void DeclareSettings(Settings<PatrollingObstacle>& s) {
        DeclareObstacle(s);
        s.Field("minTime", &PatrollingObstacle::minTime)
            .Field("maxTime", &PatrollingObstacle::maxTime)
            .Field("animator", &PatrollingObstacle::animator)
            .Field("patrollingSound", &PatrollingObstacle::patrollingSound);
    }

protected:
    void Start() override;
    void Update() override;
};

}  // namespace qmx
