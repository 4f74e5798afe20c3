#pragma once
// A gamepad that code makes up, for tests and scripts: plug it in, press buttons for a number
// of frames, push the stick, unplug it. Presses are scheduled frame by frame like the virtual
// input's keys, so a press is never shorter than one frame.
#include <vector>

#include "platform/input/Gamepad.h"

namespace qmx {

class VirtualPad : public GamepadSource {
public:
    void Connect(bool connected) { m_State.connected = connected; }
    bool Connected() const { return m_State.connected; }
    // Down for `frames` polls, then up.
    void Press(PadButton button, int frames = 1);
    // Held until released.
    void Hold(PadButton button, bool down) { m_State.Set(button, down); }
    void SetAxis(PadAxis axis, float value) { m_State.SetAxis(axis, value); }

    GamepadState Read() override;

private:
    struct Timed {
        PadButton button;
        int frames;
    };
    GamepadState m_State;
    std::vector<Timed> m_Timed;
};

}  // namespace qmx
