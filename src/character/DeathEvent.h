#pragma once
// What the fatal hit of a run was: read by the game-over screen and its analytics event.
#include <cstdint>
#include <string>

namespace qmx {

struct DeathEvent {
    std::string character;
    std::string obstacleType;  // the obstacle's class name; empty when it had none
    std::string themeUsed;
    int32_t coins = 0;
    int32_t premium = 0;
    int32_t score = 0;
    float worldDistance = 0.0f;
};

}  // namespace qmx
