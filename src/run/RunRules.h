#pragma once
// The numbers the whole runner agrees on: the lives a run starts with and the physics layers
// of what lies on the track. Content names the layers by number, so they never change.
namespace qmx {

struct RunRules {
    static constexpr int k_StartingLives = 3;

    static constexpr int k_PickupLayer = 8;    // fruit and premium, named "Pickup"
    static constexpr int k_ObstacleLayer = 9;  // named "Obstacle"
    static constexpr int k_PowerupLayer = 10;  // named "Powerup"

    // The highest multiplier a run with the player's "Assist" can show: its speed stops half-way,
    // so the speed gives x3, and the score power-up doubles that. Missions beyond it are never
    // dealt while Assist is on.
    static constexpr int k_AssistTopMultiplier = 6;
};

}  // namespace qmx
