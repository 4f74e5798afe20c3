#pragma once
// Base of the game states. Exactly one is on top of the manager's stack; only its Tick runs.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qmx {

class GameManager;

class AState : public Component {
public:
    // The manager that registered this state; states ask it for every change.
    Ref<GameManager> manager;

    // Slot order matters to the states built on this one; keep it.
    // Now on top; from is the previous top, or null when the stack was empty.
    virtual void Enter(AState* from) = 0;
    // No longer on top; to is the state about to be entered.
    virtual void Exit(AState* to) = 0;
    virtual void Tick() = 0;
    // The unique name the state is registered and requested under.
    virtual std::string GetName() const = 0;
};

}  // namespace qmx
