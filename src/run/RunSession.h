#pragma once
// What a run's rule (a Modifier) may see and change of the run in progress: the run record,
// the seed the track is about to be built from, the runner's lives, and the way back to the
// loadout. The run screen implements it, so that the rules never name the screen or the track.
#include <cstdint>

#include "run/RunState.h"

namespace qmx {

class RunSession {
public:
    virtual ~RunSession() = default;
    virtual const RunState& record() const = 0;
    // Seeds the next fresh track (before it begins); -1 leaves the choice to the track.
    virtual void SetTrackSeed(int32_t seed) = 0;
    virtual void SetLives(int32_t lives) = 0;
    // Ends the run without results: nothing is credited or recorded.
    virtual void QuitToLoadout() = 0;
};

}  // namespace qmx
