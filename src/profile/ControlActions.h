#pragma once
// The runner's named actions, their default keys and gamepad buttons, and the player's keys
// from the options put into the input system. Everything that reads the runner's controls
// reads these actions (Input::GetButtonDown("Jump")), so a rebound key works everywhere.
#include <string>
#include <vector>

#include "platform/input/Gamepad.h"
#include "platform/input/Key.h"

namespace qmx {

class PlayerOptions;

struct ControlAction {
    const char* name;   // the action's name in the input system and settings.json
    const char* label;  // as the Controls page shows it
    std::vector<Key> keys;
    std::vector<PadButton> pads;
    // Also bound while the player keeps the default keys (WASD), not shown on the Controls
    // page: the keys a desktop player tries first besides the arrows.
    std::vector<Key> alternates = {};
};

class ControlActions {
public:
    static const std::vector<ControlAction>& Defaults();
    // The keys in effect for an action: the player's, else the defaults.
    static std::vector<Key> KeysFor(const PlayerOptions& options, const std::string& action);
    // Binds every action in the current input system from the options: its keys, and its
    // alternates when the action has its default keys and no other action has one of them.
    static void Apply(const PlayerOptions& options);
    // Other actions that one of this action's keys is also bound to.
    static std::vector<std::string> Conflicts(const PlayerOptions& options,
                                              const std::string& action);
};

}  // namespace qmx
