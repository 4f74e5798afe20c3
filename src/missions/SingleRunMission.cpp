#include "missions/SingleRunMission.h"

namespace qmx {

// Only one run counts: an unclaimed complete mission has to be done again.
void SingleRunMission::RunStart(TrackManager*) {
    progress = 0.0f;
}

// Follows the track's total distance; wired up when the track manager lands.
void SingleRunMission::Update(TrackManager*) {}

}  // namespace qmx
