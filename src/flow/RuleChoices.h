#pragma once
// The run rules a player can pick on the loadout: the label of each choice (also the name of
// its button), the one line that explains it, and the rule it makes for the next run.
#include <memory>
#include <string>
#include <vector>

#include "missions/Modifier.h"

namespace qmx {

struct RuleChoice {
    std::string label;
    std::string about;
    std::shared_ptr<Modifier> (*make)();
};

// The choice whose track is the one of a code the player types (the loadout's code field).
inline constexpr const char* k_EnterCodeRule = "Enter code";

// The world board's rules: a ticket of the board's decides the track.
inline constexpr const char* k_DailyRule = "Daily run";
inline constexpr const char* k_WeeklyRule = "Weekly run";

// In the order the loadout shows them; the first is the plain run.
const std::vector<RuleChoice>& RuleChoices();
// A new rule of the choice with this label; the plain run for a label no choice has.
std::shared_ptr<Modifier> RuleNamed(const std::string& label);

}  // namespace qmx
