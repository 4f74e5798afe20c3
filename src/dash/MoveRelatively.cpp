/*
 * Scrolls an entity left at a speed read from the Level each frame, so acceleration reaches it at
 * once. The hero's HitObstacles is looked up on enabling and, if still missing, again in Start;
 * until it is found the run counts as not over.
 */
#include "dash/MoveRelatively.h"

#include "dash/HitObstacles.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/data/ComponentType.h"

namespace qmx::dash {

QMX_REGISTER_COMPONENT(MoveRelatively)

void MoveRelatively::DeclareSettings(Settings<MoveRelatively>& s) {
    s.Field("level", &MoveRelatively::level)
        .Field("speedMultiplier", &MoveRelatively::speedMultiplier)
        .Field("speedOffset", &MoveRelatively::speedOffset)
        .Field("isDino", &MoveRelatively::isDino)
        .Field("dinoSpeed", &MoveRelatively::dinoSpeed);
}

void MoveRelatively::FindHero() {
    if (Entity* hero = Engine::Current().FindWithTag("Player"))
        hitObsScript = hero->GetComponent<HitObstacles>();
}

void MoveRelatively::OnEnable() {
    FindHero();
}

void MoveRelatively::Start() {
    // A scene's tiles may wake before the hero does: look again once everything is in.
    if (!hitObsScript) FindHero();
    if (!level) level = Level::Main();
    // The sign is drawn once per entity: at speed 10, multiplier 1 and offset 2 it moves at 12 or
    // 8.
    actualSpeedOffset = Random::Value() < 0.5f ? speedOffset : -speedOffset;
}

void MoveRelatively::Update() {
    float speed = level ? level->mainSpeed : 0.0f;
    float dt = Time::deltaTime;
    Entity* e = GetEntity();
    bool over = hitObsScript && hitObsScript->gameOver;
    if (!over) e->Translate({-dt * (speed * speedMultiplier + actualSpeedOffset), 0.0f, 0.0f});
    // Adds to the move above: with speed 10, both factors 1 and no offset, 20 during the run and
    // 10 after it.
    if (isDino) e->Translate({-dt * (speed * dinoSpeed + actualSpeedOffset), 0.0f, 0.0f});
}

}  // namespace qmx::dash
