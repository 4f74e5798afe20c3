#pragma once
// The words of the first run's coach (RunCoach): what the hazard ahead asks of the player, as
// the touch layout in use says it, and the keys bound to it for a player at a keyboard.
#include <string>

namespace qmx {

struct CoachPrompt {
    // 0 change lane, 1 jump, 2 slide; "" for anything else.
    static std::string Gesture(int lesson);
    // "Keys: left / right" and so on, from the current bindings.
    static std::string Keys(int lesson);
};

}  // namespace qmx
