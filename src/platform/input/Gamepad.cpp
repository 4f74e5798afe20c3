/*
 * Derives the four stick buttons from the left stick's axes and translates pad buttons to and from
 * text. Both directions of the translation scan one table, so a name written by PadButtonName
 * reads back as the same button through PadButtonFromName.
 */
#include "platform/input/Gamepad.h"

#include <cmath>

namespace qmx {
namespace {

constexpr float k_StickButton = 0.5f;  // how far the stick goes before it counts as a press

struct PadName {
    PadButton button;
    const char* name;
    const char* label;
};
// Each real button needs a row here: without one it has an empty name and label and cannot be
// found by name. Changing a name makes scripts and settings that use the old one read as
// PadButton::None.
constexpr PadName k_Names[] = {
    {PadButton::A, "a", "A"},
    {PadButton::B, "b", "B"},
    {PadButton::X, "x", "X"},
    {PadButton::Y, "y", "Y"},
    {PadButton::LeftBumper, "left-bumper", "LB"},
    {PadButton::RightBumper, "right-bumper", "RB"},
    {PadButton::Back, "back", "Back"},
    {PadButton::Start, "start", "Start"},
    {PadButton::Guide, "guide", "Guide"},
    {PadButton::LeftThumb, "left-thumb", "L3"},
    {PadButton::RightThumb, "right-thumb", "R3"},
    {PadButton::DpadUp, "dpad-up", "D-pad up"},
    {PadButton::DpadRight, "dpad-right", "D-pad right"},
    {PadButton::DpadDown, "dpad-down", "D-pad down"},
    {PadButton::DpadLeft, "dpad-left", "D-pad left"},
    {PadButton::StickUp, "stick-up", "Stick up"},
    {PadButton::StickRight, "stick-right", "Stick right"},
    {PadButton::StickDown, "stick-down", "Stick down"},
    {PadButton::StickLeft, "stick-left", "Stick left"},
};

}  // namespace

void GamepadState::DeriveStickButtons() {
    float x = Axis(PadAxis::LeftX), y = Axis(PadAxis::LeftY);
    // One way at a time, the way pushed furthest: a sideways flick a little off level changes
    // lane (or moves the focus) without also jumping.
    if (std::fabs(y) > std::fabs(x)) {
        // A stick at (0.6, 0.7) gives StickUp alone. The comparison is strict, so exactly 0.5
        // presses nothing.
        if (y > k_StickButton) Set(PadButton::StickUp, true);
        if (y < -k_StickButton) Set(PadButton::StickDown, true);
    } else {
        // Equal pushes come here too, so (0.6, 0.6) counts as StickRight.
        if (x > k_StickButton) Set(PadButton::StickRight, true);
        if (x < -k_StickButton) Set(PadButton::StickLeft, true);
    }
}

PadButton PadButtonFromName(std::string_view name) {
    for (const PadName& n : k_Names)
        if (name == n.name) return n.button;
    return PadButton::None;
}

const char* PadButtonName(PadButton b) {
    for (const PadName& n : k_Names)
        if (n.button == b) return n.name;
    // An empty string rather than null, so the result can go straight into a std::string.
    return "";
}

const char* PadButtonLabel(PadButton b) {
    for (const PadName& n : k_Names)
        if (n.button == b) return n.label;
    return "";
}

}  // namespace qmx
