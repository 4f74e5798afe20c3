#include "platform/physics/PhysicsLayers.h"

#include "platform/core/Layers.h"

namespace qmx {

void PhysicsLayers::NameLayers() {
    Layers::SetName(k_Pickups, "Pickup");
    Layers::SetName(k_Obstacle, "Obstacle");
    Layers::SetName(k_Powerups, "Powerup");
}

namespace {
// Named before any content is read, so files may write "layer": "Obstacle".
const bool s_Named = (PhysicsLayers::NameLayers(), true);
}  // namespace

}  // namespace qmx
