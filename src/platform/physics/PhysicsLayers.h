#pragma once
// The physics layers the runner relies on; NameLayers() gives them their names.
namespace qmx {

struct PhysicsLayers {
    static constexpr int k_Pickups = 8;
    static constexpr int k_Obstacle = 9;  // named "Obstacle"
    static constexpr int k_Powerups = 10;
    static void NameLayers();
};

}  // namespace qmx
