#pragma once
// The one global random generator of the game. Seedable so that seeded runs repeat exactly.
#include <cstdint>

namespace qmx {

class Random {
public:
    static void InitState(int seed);
    // Integer in [min, maxExclusive); returns min when the range is empty.
    static int Range(int min, int maxExclusive);
    // Float in [min, max].
    static float Range(float min, float max);
    // Float in [0, 1].
    static float Value();
    // Raw 32 random bits (for hashing-style uses).
    static uint32_t Next();

    struct State {
        uint64_t s[2];
    };
    static State GetState();
    static void SetState(State state);
};

}  // namespace qmx
