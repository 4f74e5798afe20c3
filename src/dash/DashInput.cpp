#include "dash/DashInput.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace qmx::dash {
namespace {

struct Gesture {
    int frame = -1;  // the frame this was read for
    bool held = false;
    bool swiped = false;  // up or down: no tap when it lifts
    bool ducking = false;
    glm::vec2 start{0.0f};
    bool tapped = false;
};
Gesture s_Touch;

void ReadTouch(Gesture& g) {
    g.tapped = false;
    if (Input::gameTouchCount() < 1) {
        g.held = g.ducking = g.swiped = false;
        return;
    }
    Touch t = Input::GetGameTouch(0);
    if (t.phase == TouchPhase::Began) {
        g = Gesture{g.frame, true, false, false, t.position, false};
        return;
    }
    if (!g.held) return;  // a touch that began before this mode loaded
    int shorter = std::min(Screen::width, Screen::height);
    float threshold =
        DashInput::k_SwipeReference * (shorter > 0 ? static_cast<float>(shorter) / 720.0f : 1.0f);
    glm::vec2 d = t.position - g.start;  // y up
    if (!g.swiped && std::fabs(d.y) > threshold && std::fabs(d.y) > std::fabs(d.x)) {
        g.swiped = true;
        if (d.y < 0.0f)
            g.ducking = true;
        else
            g.tapped = true;  // a swipe up jumps at once
    }
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
        if (t.phase == TouchPhase::Ended && !g.swiped) g.tapped = true;
        g.held = g.ducking = g.swiped = false;
    }
}

}  // namespace

DashControls DashInput::Read() {
    if (s_Touch.frame != Time::frameCount) {
        s_Touch.frame = Time::frameCount;
        ReadTouch(s_Touch);
    }
    return {Input::GetButton("Jump"), Input::GetAxis("Vertical"), s_Touch.tapped, s_Touch.ducking};
}

}  // namespace qmx::dash
