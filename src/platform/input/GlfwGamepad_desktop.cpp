/*
 * Reads the first usable GLFW gamepad and turns its state into the game's own layout. Read walks
 * the joystick slots through the two replaceable functions and passes the first state it gets to
 * GamepadFromGlfw, which maps buttons by table and converts the axes. A single static instance is
 * added to the input system's platform gamepads.
 */
#include "platform/input/GlfwGamepad.h"

#include <GLFW/glfw3.h>

#include "platform/host/AppHooks.h"
#include "platform/host/Window.h"
#include "platform/input/InputSystem.h"

namespace qmx {
namespace {

// Indexed by GLFW's button number, so the order matters: the d-pad runs up, right, down, left.
constexpr PadButton k_FromGlfw[] = {
    PadButton::A,          PadButton::B,           PadButton::X,          PadButton::Y,
    PadButton::LeftBumper, PadButton::RightBumper, PadButton::Back,       PadButton::Start,
    PadButton::Guide,      PadButton::LeftThumb,   PadButton::RightThumb, PadButton::DpadUp,
    PadButton::DpadRight,  PadButton::DpadDown,    PadButton::DpadLeft,
};
// Keeps the loop below inside the table. It checks the length only, not the order.
static_assert(sizeof(k_FromGlfw) / sizeof(k_FromGlfw[0]) == GLFW_GAMEPAD_BUTTON_LAST + 1);

}  // namespace

GamepadState GamepadFromGlfw(const GLFWgamepadstate& s) {
    GamepadState out;
    out.connected = true;
    for (int i = 0; i <= GLFW_GAMEPAD_BUTTON_LAST; ++i)
        if (s.buttons[i] == GLFW_PRESS) out.Set(k_FromGlfw[i], true);
    out.SetAxis(PadAxis::LeftX, s.axes[GLFW_GAMEPAD_AXIS_LEFT_X]);
    out.SetAxis(PadAxis::LeftY, -s.axes[GLFW_GAMEPAD_AXIS_LEFT_Y]);
    out.SetAxis(PadAxis::RightX, s.axes[GLFW_GAMEPAD_AXIS_RIGHT_X]);
    out.SetAxis(PadAxis::RightY, -s.axes[GLFW_GAMEPAD_AXIS_RIGHT_Y]);
    // Moves -1..1 to 0..1: a released trigger at -1 gives 0, half-way at 0 gives 0.5, fully
    // pressed gives 1.
    out.SetAxis(PadAxis::LeftTrigger, (s.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] + 1.0f) * 0.5f);
    out.SetAxis(PadAxis::RightTrigger, (s.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] + 1.0f) * 0.5f);
    // Must follow the stick axes, since the stick buttons are worked out from them with y already
    // up.
    out.DeriveStickButtons();
    return out;
}

GlfwGamepad::GlfwGamepad()
    // Without a window GLFW is not initialised and must not be asked.
    : isGamepad(
          [](int jid) { return Window::Native() && glfwJoystickIsGamepad(jid) == GLFW_TRUE; }),
      getState(
          [](int jid, GLFWgamepadstate& s) { return glfwGetGamepadState(jid, &s) == GLFW_TRUE; }) {}

GamepadState GlfwGamepad::Read() {
    for (int jid = GLFW_JOYSTICK_1; jid <= GLFW_JOYSTICK_LAST; ++jid) {
        if (!isGamepad || !isGamepad(jid)) continue;
        GLFWgamepadstate s{};
        // A slot whose state can't be read is passed over and the search goes on; if none can be
        // read, the result is a disconnected pad.
        if (getState && getState(jid, s)) return GamepadFromGlfw(s);
    }
    return GamepadState{};
}

namespace {
GlfwGamepad s_Pad;
const AppHooks::Registrar s_Registrar([] { InputSystem::PlatformGamepads().push_back(&s_Pad); });
}  // namespace

}  // namespace qmx
