#include "missions/SingleRunMission.h"

namespace qmx {

// Only one run counts: an unclaimed complete mission has to be done again.
void SingleRunMission::RunStart(const RunState&) {
    progress = 0.0f;
}

void SingleRunMission::Update(const RunState& run) {
    progress = run.distance;
}

}  // namespace qmx
