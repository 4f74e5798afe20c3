#pragma once
// The ghost: on a seeded run, the player's own best run on that seed (its kept replay's trace
// of where the runner was) runs beside them as a translucent copy of its hero, in its lane and
// at its height, to race. It follows the trace by the live run's moving steps (a pause, the
// countdown or a hit holds it too), placed on the live track at its own distance.
//
// It only looks: no collider, no sound, no random numbers (its animator draws its variants
// apart from the runner's), nothing saved or credited; the live run is the same, step for
// step, with or without it.
#include <cstdint>
#include <vector>

#include "platform/core/Entity.h"
#include "platform/core/Ref.h"
#include "run/Replay.h"

namespace qmx {

class Scene;
class TrackManager;

class RunGhost {
public:
    static constexpr float k_Alpha = 0.45f;

    // A new run: races `best` (nothing when it holds no trace or its hero is not in the
    // catalog). The model is made in `scene`.
    void Begin(Scene& scene, const Replay& best);
    // No ghost (the run is over, or has none).
    void End();
    bool active() const { return !m_Trace.empty(); }

    // One step of the live run: moves the ghost on while the run moves, and places it on
    // `track` (hidden where the track has no segment for it).
    void Step(const TrackManager& track);

    // Where the ghost is now (its trace, between two samples).
    GhostSample now() const;
    bool shown() const;

private:
    GhostSample At(uint32_t steps, float& lane) const;

    std::vector<GhostSample> m_Trace;
    uint32_t m_Steps = 0;  // moving steps of the live run
    Ref<Entity> m_Root;    // placed on the track; the model under it at the lane and height
    Ref<Entity> m_Model;
    bool m_Started = false;
    bool m_Sliding = false;
    bool m_Jumping = false;
};

}  // namespace qmx
