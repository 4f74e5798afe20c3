#include "missions/PickupMission.h"

namespace qmx {

// The runner's counter restarts at 0 each run; progress itself carries over.
void PickupMission::RunStart(const RunState&) {
    previousCoinAmount = 0;
}

// Adds only the growth of the runner's fruit count since the last frame.
void PickupMission::Update(const RunState& run) {
    progress += static_cast<float>(run.fruit - previousCoinAmount);
    previousCoinAmount = run.fruit;
}

}  // namespace qmx
