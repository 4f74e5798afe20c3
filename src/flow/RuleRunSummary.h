#pragma once
// What a run on a rule ("Seed of the week", "500 m", a code) came to. Such a run is not
// credited and goes back to the loadout without results, so the loadout says it once, in
// place of the rule's description, until the player picks a rule again.
#include <cstdint>
#include <string>

#include "platform/core/Digits.h"

namespace qmx {

struct RuleRunSummary {
    static inline std::string pending;  // empty: nothing to say

    static std::string Line(int64_t metres, int64_t score) {
        return "Last run: " + GroupedDigits(metres) + " m, score " + GroupedDigits(score) +
               ". Not credited.";
    }
};

}  // namespace qmx
