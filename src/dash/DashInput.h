#pragma once
// What the hero reads each frame, in one place: the "Jump" button (up, space), the "Vertical"
// axis (down ducks) and a primary pointer press (a tap jumps).

namespace qmx::dash {

struct DashControls {
    bool jumpHeld = false;
    float vertical = 0.0f;
    bool pointerDown = false;  // went down this frame
};

class DashInput {
public:
    static DashControls Read();
};

}  // namespace qmx::dash
