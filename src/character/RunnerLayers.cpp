// Names the runner's physics layers before any content is read, so files may write
// "layer": "Obstacle" as well as 9.
#include "platform/core/Layers.h"
#include "run/RunRules.h"

namespace qmx {
namespace {

const bool s_Named = [] {
    Layers::SetName(RunRules::k_PickupLayer, "Pickup");
    Layers::SetName(RunRules::k_ObstacleLayer, "Obstacle");
    Layers::SetName(RunRules::k_PowerupLayer, "Powerup");
    return true;
}();

}  // namespace
}  // namespace qmx
