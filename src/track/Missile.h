#pragma once
// Waits in a random lane facing the character; once its segment is the one right after the
// character's, it charges along the lane (a flying one at twice the speed). A hit does not
// stop it.
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"

#include "track/Obstacle.h"
#include "track/TrackSegment.h"

namespace qmx {

class Missile : public Obstacle {
    QMX_COMPONENT(Missile)
    static constexpr int k_LeftMostLaneIndex = -1;
    static constexpr int k_RightMostLaneIndex = 1;

    Ref<Animator> animator;                 // optional: "Run" and "Death"
    std::vector<AudioClipPtr> movingSound;  // one loops once it charges
    AudioClipPtr warningSound;              // once, when it appears
    Ref<TrackSegment> m_OwnSegement;
    bool m_IsMoving = false;
    bool isFlyingDino = false;
    float k_Speed = 5.0f;
    Ref<AudioSource> m_Audio;

    void Spawn(TrackSegment& segment, float t, const Template& source) override;
    void Impacted() override;

    static void DeclareSettings(Settings<Missile>& s) {
        DeclareObstacle(s);
        s.Field("animator", &Missile::animator)
            .Field("movingSound", &Missile::movingSound)
            .Field("warningSound", &Missile::warningSound)
            .Field("isFlyingDino", &Missile::isFlyingDino)
            .Field("k_Speed", &Missile::k_Speed);
    }

protected:
    void Awake() override;
    void Update() override;
};

// Shows a warning arrow while an instance of the "Obstacle_Ptero" template on the "Obstacle"
// layer is inside its trigger volume.
class MissileDetect : public Component {
    QMX_COMPONENT(MissileDetect)
    Ref<Entity> arrowMesh;
    bool ObjectDetected = false;
    Ref<AudioSource> audioSrc;
    AudioClipPtr alertSound;

    static constexpr const char* k_FlyingTemplate = "Obstacle_Ptero";
    // Whether the collider belongs to the root of an "Obstacle_Ptero" instance on "Obstacle".
    static bool IsFlyingObstacle(const Collider* other);

    static void DeclareSettings(Settings<MissileDetect>& s) {
        s.Field("arrowMesh", &MissileDetect::arrowMesh)
            .Field("alertSound", &MissileDetect::alertSound);
    }

    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;

protected:
    void Start() override;
};

}  // namespace qmx
