#pragma once
// Power-up type codes. They are stored in the profile file, so the numbers never change.
// (The power-ups themselves live beside this header once they are built.)
#include <cstdint>

namespace qmx {

enum class ConsumableType : int32_t {
    NONE = 0,
    COIN_MAG = 1,
    SCORE_MULTIPLAYER = 2,
    INVINCIBILITY = 3,
    EXTRALIFE = 4,
    MAX_COUNT = 5  // number of codes, not a type
};

}  // namespace qmx
