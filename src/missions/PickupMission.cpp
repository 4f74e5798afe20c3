#include "missions/PickupMission.h"

#include "character/CharacterInputController.h"
#include "track/TrackManager.h"

namespace qmx {

// The runner's counter restarts at 0 each run; progress itself carries over.
void PickupMission::RunStart(TrackManager*) {
    previousCoinAmount = 0;
}

// Adds only the growth of the runner's fruit count since the last frame.
void PickupMission::Update(TrackManager* track) {
    CharacterInputController* controller = track->characterController.Get();
    if (!controller) return;
    int32_t coins = controller->coins();
    progress += static_cast<float>(coins - previousCoinAmount);
    previousCoinAmount = coins;
}

}  // namespace qmx
