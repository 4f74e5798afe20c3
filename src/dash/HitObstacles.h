#pragma once
// Ends the run on the hero's first obstacle contact: shows the restart panel, stops the score,
// the spawners and the world (`gameOver`), switches the hero's colliders and controls off.
#include "dash/JumpAndDuck.h"
#include "dash/MoveRelatively.h"
#include "dash/Scores.h"
#include "dash/SpawnClouds.h"
#include "dash/SpawnObstacles.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/ComponentMacro.h"

namespace qmx::dash {

class HitObstacles : public Component {
    QMX_COMPONENT(HitObstacles)
    Ref<AudioSource> audioSource;  // optional, with the clip
    AudioClipPtr audioClip;
    Ref<Entity> restart;  // "UI_Restart"
    Ref<MoveRelatively> moveScript, moveScript2, moveScript3, moveScript4;
    Ref<SpawnObstacles> spawnObs;
    Ref<SpawnClouds> spawnClouds;
    Ref<JumpAndDuck> jAndDScript;
    Ref<Scores> scores;
    Ref<Animator> animator;  // the hero's
    bool gameOver = false;

    void OnTriggerEnter2D(Collider2D* other) override;

    static void DeclareSettings(Settings<HitObstacles>& s);

protected:
    void Start() override;
};

}  // namespace qmx::dash
