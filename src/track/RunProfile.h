#pragma once
// Where the track manager meets the player's profile and the analytics catalogue: one small
// file, so the run's own logic stays readable. A run played from its tape (RunTape) takes its
// selection from the tape and credits, saves and reports nothing here.
#include <optional>
#include <string>

#include "run/RunState.h"

namespace qmx {

class CharacterInputController;

struct RunSelection {
    std::string character;
    int accessory = -1;
    std::string theme;
};

class RunProfile {
public:
    // When set, runs use this instead of the profile's choice (tests, tools).
    static std::optional<RunSelection> selectionOverride;

    // The profile's selected character, accessory and theme. A selection the catalogs cannot
    // serve (out of range, unknown, none owned) falls back to the first that can be, with one
    // warning, and the profile's index is set to it.
    static RunSelection Selection();
    static void StartRunMissions(const RunState& run);
    static void UpdateMissions(const RunState& run);
    // Raises the rank once the run's distance passes rankDistance × (rank + 1): saves the
    // profile and reports "level_complete".
    static void CheckRank(float worldDistance, float rankDistance);
    static void GameStart(const std::string& theme, const std::string& character,
                          const std::string& accessory);
    static void SetInvincible(CharacterInputController* controller, float seconds);
    // A power-up taken into the run and not spent goes back into the stock (not saved).
    static void ReturnUnusedPowerup(CharacterInputController* controller);
};

}  // namespace qmx
