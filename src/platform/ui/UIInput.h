#pragma once
// The UI's input pump: this frame's pointer, then its typing in the order it was typed; and
// which touches are the UI's (those begun on a control) rather than the game world's.
#include "platform/ui/UISystem.h"

namespace qmx {

// Feeds the current input system's frame to the UI (UISystem::inputPump at start).
void PumpInput(UISystem& ui);
// Whether a touch beginning at p (input's screen pixels) lands on a control of the current UI
// as last laid out (InputSystem::pointerOnUI at start).
bool PointerOnControl(glm::vec2 p);

}  // namespace qmx
