#include "missions/MultiplierMission.h"

namespace qmx {

// Only one run counts: an unclaimed complete mission has to be done again.
void MultiplierMission::RunStart(const RunState&) {
    progress = 0.0f;
}

// The highest multiplier of the run.
void MultiplierMission::Update(const RunState& run) {
    float current = static_cast<float>(run.multiplier);
    if (current > progress) progress = current;
}

}  // namespace qmx
