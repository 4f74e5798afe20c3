#pragma once
// The desktop's gamepads through GLFW's gamepad mappings (GLFW ships the community mapping
// database, so a pad reports the same layout whatever its make). Polled once a frame: a pad
// plugged in appears at the next poll, one pulled out disappears (hot-plugging needs nothing
// more). The two GLFW calls are held as functions so that a test can inject a recorded state.
#include <functional>

#include "platform/input/Gamepad.h"

struct GLFWgamepadstate;

namespace qmx {

// GLFW's mapped layout (button order A, B, X, Y, bumpers, back, start, guide, thumbs, d-pad;
// stick y down) in ours (stick y up; triggers from -1..1 to 0..1).
GamepadState GamepadFromGlfw(const GLFWgamepadstate& state);

class GlfwGamepad : public GamepadSource {
public:
    std::function<bool(int joystick)> isGamepad;                          // glfwJoystickIsGamepad
    std::function<bool(int joystick, GLFWgamepadstate& state)> getState;  // glfwGetGamepadState

    GlfwGamepad();  // the real GLFW calls
    GamepadState Read() override;
};

}  // namespace qmx
