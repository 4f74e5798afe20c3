/*
 * Draws numbers from one global state that Next64 advances, so a result depends on the seed and on
 * how many draws came before. Restoring a saved state resumes the sequence at that point.
 */
#include "platform/core/Random.h"

namespace qmx {
namespace {

// xorshift128+: small, fast and identical on every platform (the browser build too).
Random::State g_State = {{0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull}};

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t Next64() {
    uint64_t s1 = g_State.s[0];
    const uint64_t s0 = g_State.s[1];
    g_State.s[0] = s0;
    s1 ^= s1 << 23;
    g_State.s[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return g_State.s[1] + s0;
}

}  // namespace

// The two SplitMix outputs always differ, so the state cannot become all zeros, where xorshift
// would stay stuck.
void Random::InitState(int seed) {
    uint64_t x = static_cast<uint64_t>(static_cast<uint32_t>(seed));
    g_State.s[0] = SplitMix(x);
    g_State.s[1] = SplitMix(x);
}

uint32_t Random::Next() { return static_cast<uint32_t>(Next64() >> 32); }

int Random::Range(int min, int maxExclusive) {
    // An empty range draws nothing, so the sequence does not advance.
    if (maxExclusive <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<int64_t>(Next64() % span));
}

// A float holds 24 bits exactly: the largest result is 16777215 / 16777216.
float Random::Value() { return static_cast<float>(Next() >> 8) / static_cast<float>(1u << 24); }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

Random::State Random::GetState() { return g_State; }
void Random::SetState(State state) { g_State = state; }

}  // namespace qmx
