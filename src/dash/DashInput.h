#pragma once
// What the hero reads each frame, in one place: the "Jump" button (up, space), the "Vertical"
// axis (down ducks) and the first touch. A touch is a gesture: moved down past a short swipe
// it ducks for as long as the finger stays on the screen; moved up past it, it jumps; lifted
// without having swiped, it was a tap and jumps (on lifting, as only then is it known not to
// be the start of a swipe down).

namespace qmx::dash {

struct DashControls {
    bool jumpHeld = false;
    float vertical = 0.0f;
    bool tapped = false;     // a touch ended as a tap, or swiped up, this frame
    bool touchDuck = false;  // a held touch has swiped down
};

class DashInput {
public:
    // The same answer for every caller within a frame.
    static DashControls Read();
    // A swipe of this many pixels of a 1280 x 720 screen (scaled by the shorter side).
    static constexpr float k_SwipeReference = 60.0f;
};

}  // namespace qmx::dash
