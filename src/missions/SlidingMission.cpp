#include "missions/SlidingMission.h"

namespace qmx {

// Remembers the track's distance at the start; wired up when the track manager lands.
void SlidingMission::RunStart(TrackManager*) {
    m_PreviousWorldDist = 0.0f;
}

// Adds the distance covered while sliding; wired up when the character controller lands.
void SlidingMission::Update(TrackManager*) {}

}  // namespace qmx
