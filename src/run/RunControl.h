#pragma once
// What the runner and its power-ups may ask of the track that carries them: stop and start
// moving, change the multiplier chain, and have an obstacle it ran into play its impact.
// The track implements it and hands itself over when a run begins, so that the character's
// code never names the track.
#include <cstdint>
#include <functional>
#include <string>

namespace qmx {

class Entity;

// Takes the current multiplier, returns the new one.
using MultiplierModifier = std::function<int32_t(int32_t current)>;

class RunControl {
public:
    virtual ~RunControl() = default;
    virtual void StartMove(bool isRestart = true) = 0;
    virtual void StopMove() = 0;
    // The chain of multiplier functions, each bound to the object that added it.
    virtual void AddMultiplierModifier(const void* owner, MultiplierModifier fn) = 0;
    virtual void RemoveMultiplierModifier(const void* owner) = 0;
    // The runner ran into `obstacle` (its collider already switched off): it plays its
    // impact, or is removed when it is no obstacle of the track's. Returns the obstacle's kind
    // name for the death record ("" when it was none).
    virtual std::string ObstacleImpacted(Entity& obstacle) = 0;
};

}  // namespace qmx
