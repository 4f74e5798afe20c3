#include "missions/PickupMission.h"

namespace qmx {

// The runner's counter restarts at 0 each run; progress itself carries over.
void PickupMission::RunStart(TrackManager*) {
    previousCoinAmount = 0;
}

// Adds the growth of the runner's fruit count; wired up when the character controller lands.
void PickupMission::Update(TrackManager*) {}

}  // namespace qmx
