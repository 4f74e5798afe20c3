#pragma once
// The UI's input pump: this frame's pointer, then its typing in the order it was typed.
#include "platform/ui/UISystem.h"

namespace qmx {

// Feeds the current input system's frame to the UI (UISystem::inputPump at start).
void PumpInput(UISystem& ui);

}  // namespace qmx
