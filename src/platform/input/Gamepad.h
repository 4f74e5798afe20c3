#pragma once
// Gamepads, whatever reports them (GLFW's gamepad mappings on the desktop, the browser's
// Gamepad API, the virtual pad of tests and scripts): one layout with the bottom face button
// as A, the right one as B, and the left stick's directions read as four more buttons (one at
// a time: the way it is pushed furthest), so that named actions can bind pad buttons exactly
// as they bind keys.
//
// Sources are polled once a frame; the first connected source is "the" gamepad. A source
// that stops reporting a pad is an unplugged pad (seen by Input::GamepadDisconnected()).
#include <array>
#include <string_view>

namespace qmx {

enum class PadButton : int {
    None = 0,
    A,  // bottom face button
    B,  // right face button
    X,
    Y,
    LeftBumper,
    RightBumper,
    Back,
    Start,
    Guide,
    LeftThumb,
    RightThumb,
    DpadUp,
    DpadRight,
    DpadDown,
    DpadLeft,
    // The left stick pushed past half-way.
    StickUp,
    StickRight,
    StickDown,
    StickLeft,
    Count
};
constexpr int k_PadButtonCount = static_cast<int>(PadButton::Count);

enum class PadAxis : int { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
constexpr int k_PadAxisCount = static_cast<int>(PadAxis::Count);

// One pad's state as a source reads it. Sticks: -1..1 with y UP (sources flip their own
// conventions into this); triggers 0..1. The stick buttons are derived, not reported.
struct GamepadState {
    bool connected = false;
    std::array<bool, k_PadButtonCount> buttons{};
    std::array<float, k_PadAxisCount> axes{};

    bool Held(PadButton b) const { return buttons[static_cast<int>(b)]; }
    void Set(PadButton b, bool down) { buttons[static_cast<int>(b)] = down; }
    float Axis(PadAxis a) const { return axes[static_cast<int>(a)]; }
    void SetAxis(PadAxis a, float v) { axes[static_cast<int>(a)] = v; }
    // Presses the one of StickUp..StickLeft the left stick is pushed furthest towards, once
    // past half-way (never releases them).
    void DeriveStickButtons();
};

class GamepadSource {
public:
    virtual ~GamepadSource() = default;
    // The first connected pad this source knows, or a state with connected = false.
    virtual GamepadState Read() = 0;
};

// Names scripts, settings files and the Controls page use: "a", "b", "start", "dpad-up",
// "stick-left"... PadButton::None for an unknown name.
PadButton PadButtonFromName(std::string_view name);
const char* PadButtonName(PadButton b);
// What a player reads on the Controls page ("A", "D-pad up", "Left stick left").
const char* PadButtonLabel(PadButton b);

}  // namespace qmx
