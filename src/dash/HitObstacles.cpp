/*
 * Turns the hero's first trigger contact into the end of the run. Start gathers the parts of the
 * scene, mostly by entity name; OnTriggerEnter2D then switches them off and raises gameOver, which
 * MoveRelatively and HeroPose poll. Whatever Start did not find stays null and is skipped at the
 * hit.
 */
#include "dash/HitObstacles.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/data/ComponentType.h"

namespace qmx::dash {

QMX_REGISTER_COMPONENT(HitObstacles)

void HitObstacles::DeclareSettings(Settings<HitObstacles>& s) {
    s.Field("audioSource", &HitObstacles::audioSource).Field("audioClip", &HitObstacles::audioClip);
}

namespace {
template <class T>
T* FindOn(const char* name) {
    // Null when either the entity or the component is absent, so callers can store the result
    // unchecked.
    Entity* e = Engine::Current().Find(name);
    return e ? e->GetComponent<T>() : nullptr;
}
}  // namespace

void HitObstacles::Start() {
    restart = Engine::Current().Find("UI_Restart");
    moveScript = FindOn<MoveRelatively>("JungleTerrain (1)");
    moveScript2 = FindOn<MoveRelatively>("JungleTerrain (2)");
    moveScript3 = FindOn<MoveRelatively>("JungleTerrain (3)");
    moveScript4 = FindOn<MoveRelatively>("JungleTerrain (4)");
    spawnObs = FindOn<SpawnObstacles>("Ground");
    spawnClouds = FindOn<SpawnClouds>("Ground");
    jAndDScript = GetEntity()->GetComponent<JumpAndDuck>();
    animator = GetEntity()->GetComponentInChildren<Animator>();
    scores = FindOn<Scores>("Scores");
    if (restart) restart->SetActive(false);
}

void HitObstacles::OnTriggerEnter2D(Collider2D* other) {
    // Two obstacles touched in the same step would end the run twice.
    if (gameOver) return;
    if (audioSource && audioClip) audioSource->PlayOneShot(audioClip, 1.0f);
    if (restart) restart->SetActive(true);
    // Disabling Scores runs its OnDisable, which fixes the run's final distance while the Level
    // goes on counting.
    if (scores) scores->SetEnabled(false);
    if (spawnObs) spawnObs->SetEnabled(false);
    if (spawnClouds) spawnClouds->SetEnabled(false);
    if (moveScript) moveScript->SetEnabled(false);
    if (moveScript2) moveScript2->SetEnabled(false);
    gameOver = true;
    if (jAndDScript) {
        // The controls go off too: JumpAndDuck::Update moves the hero through a jump, so a hit in
        // the air ends the arc there.
        if (jAndDScript->standingCollider) jAndDScript->standingCollider->SetEnabled(false);
        if (jAndDScript->duckingCollider) jAndDScript->duckingCollider->SetEnabled(false);
        jAndDScript->SetEnabled(false);
    }
    if (animator) animator->SetTrigger("hit");
    if (other)
        if (auto* a = other->GetEntity()->GetComponentInChildren<Animator>()) a->SetTrigger("hit");
}

}  // namespace qmx::dash
