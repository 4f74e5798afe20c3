#include "missions/SingleRunMission.h"

#include "track/TrackManager.h"

namespace qmx {

// Only one run counts: an unclaimed complete mission has to be done again.
void SingleRunMission::RunStart(TrackManager*) {
    progress = 0.0f;
}

void SingleRunMission::Update(TrackManager* track) {
    progress = track->worldDistance();
}

}  // namespace qmx
