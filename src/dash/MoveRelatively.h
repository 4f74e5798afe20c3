#pragma once
// Moves its entity left at the world's speed (times a multiplier, plus or minus an offset
// drawn at start) until the run is over. Running creatures (`isDino`) add a second movement of
// their own that goes on after game over, so they run off the field.
#include "dash/Level.h"
#include "platform/data/ComponentMacro.h"

namespace qmx::dash {

class HitObstacles;

class MoveRelatively : public Component {
    QMX_COMPONENT(MoveRelatively)
    Ref<Level> level;
    float speedMultiplier = 1.0f;
    float speedOffset = 0.0f;
    float actualSpeedOffset = 0.0f;
    Ref<HitObstacles> hitObsScript;  // the hero's, found through the tag "Player"
    bool isDino = false;
    float dinoSpeed = 1.0f;

    static void DeclareSettings(Settings<MoveRelatively>& s);

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    void FindHero();
};

}  // namespace qmx::dash
