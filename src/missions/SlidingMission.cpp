#include "missions/SlidingMission.h"

#include "track/TrackManager.h"

namespace qmx {

void SlidingMission::RunStart(TrackManager* track) {
    m_PreviousWorldDist = track->worldDistance();
}

// Adds the distance covered while sliding. The runner cannot slide yet (the controller's
// moves come later), so for now only the reference distance follows the track.
void SlidingMission::Update(TrackManager* track) {
    m_PreviousWorldDist = track->worldDistance();
}

}  // namespace qmx
