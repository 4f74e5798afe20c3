#include "missions/SlidingMission.h"

namespace qmx {

void SlidingMission::RunStart(const RunState& run) {
    m_PreviousWorldDist = run.distance;
}

// Adds the distance covered while the runner slides.
void SlidingMission::Update(const RunState& run) {
    if (run.sliding) progress += run.distance - m_PreviousWorldDist;
    m_PreviousWorldDist = run.distance;
}

}  // namespace qmx
