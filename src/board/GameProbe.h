#pragma once
// What the game binary the workers run was built from: its content fingerprint and build
// string, read once at start from its own --report. Submissions made with anything else are
// refused at the door, since their replays could not play out the same here.
#include <cstdint>
#include <string>

#include "board/Verifier.h"

namespace qmx::board {

struct GameFacts {
    uint64_t contentHash = 0;
    std::string build;
};

// Throws with the reason when the game does not start or says nothing of itself.
GameFacts ProbeGame(const VerifierSettings& settings);

}  // namespace qmx::board
