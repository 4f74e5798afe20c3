#include "missions/SlidingMission.h"

#include "character/CharacterInputController.h"
#include "track/TrackManager.h"

namespace qmx {

void SlidingMission::RunStart(TrackManager* track) {
    m_PreviousWorldDist = track->worldDistance();
}

// Adds the distance covered while the runner slides.
void SlidingMission::Update(TrackManager* track) {
    CharacterInputController* c = track->characterController.Get();
    if (c && c->isSliding()) progress += track->worldDistance() - m_PreviousWorldDist;
    m_PreviousWorldDist = track->worldDistance();
}

}  // namespace qmx
