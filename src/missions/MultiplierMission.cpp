#include "missions/MultiplierMission.h"

namespace qmx {

// Only one run counts: an unclaimed complete mission has to be done again.
void MultiplierMission::RunStart(TrackManager*) {
    progress = 0.0f;
}

// Keeps the highest multiplier of the run; wired up when the track manager lands.
void MultiplierMission::Update(TrackManager*) {}

}  // namespace qmx
