#include "missions/MultiplierMission.h"

#include "track/TrackManager.h"

namespace qmx {

// Only one run counts: an unclaimed complete mission has to be done again.
void MultiplierMission::RunStart(TrackManager*) {
    progress = 0.0f;
}

// The highest multiplier of the run.
void MultiplierMission::Update(TrackManager* track) {
    float current = static_cast<float>(track->multiplier());
    if (current > progress) progress = current;
}

}  // namespace qmx
