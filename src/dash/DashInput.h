#pragma once
// What the hero reads each frame: the "Jump" button, the "Vertical" axis and a primary pointer
// press (a tap jumps). One place, so tests can drive the hero without a device.
#include <functional>

namespace qmx::dash {

struct DashControls {
    bool jumpHeld = false;
    float vertical = 0.0f;
    bool pointerDown = false;  // went down this frame
};

class DashInput {
public:
    static DashControls Read();
    // Replaces the devices (tests); an empty function restores them.
    static std::function<DashControls()> overrideSource;
};

}  // namespace qmx::dash
