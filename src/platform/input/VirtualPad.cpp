/*
 * Merges held buttons with timed presses into a copy of the pad's state on each Read.
 */
#include "platform/input/VirtualPad.h"

namespace qmx {

void VirtualPad::Press(PadButton button, int frames) {
    m_Timed.push_back({button, frames < 1 ? 1 : frames});
}

GamepadState VirtualPad::Read() {
    GamepadState out = m_State;
    size_t kept = 0;
    for (Timed t : m_Timed) {
        out.Set(t.button, true);
        if (--t.frames > 0) m_Timed[kept++] = t;
    }
    m_Timed.resize(kept);
    // Timed presses have counted down above even while the pad is unplugged.
    if (!out.connected) return GamepadState{};
    out.DeriveStickButtons();
    return out;
}

}  // namespace qmx
