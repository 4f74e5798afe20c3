// The browser's gamepads through the Gamepad API (emscripten's sampling of
// navigator.getGamepads()). Only pads in the "standard" mapping are read, since only there is
// button 0 known to be the bottom face button. Sampled once a frame: a pad plugged in appears
// at the next sample (the browser shows it after its first button press), one pulled out
// disappears.
#include <emscripten/html5.h>

#include <cstring>

#include "platform/host/AppHooks.h"
#include "platform/input/InputSystem.h"

namespace qmx {
namespace {

// Standard mapping: buttons 0-3 faces, 4-5 bumpers, 6-7 triggers, 8 back, 9 start,
// 10-11 thumbs, 12-15 d-pad up, down, left, right, 16 guide.
constexpr PadButton k_Standard[] = {
    PadButton::A,          PadButton::B,           PadButton::X,         PadButton::Y,
    PadButton::LeftBumper, PadButton::RightBumper, PadButton::None,      PadButton::None,
    PadButton::Back,       PadButton::Start,       PadButton::LeftThumb, PadButton::RightThumb,
    PadButton::DpadUp,     PadButton::DpadDown,    PadButton::DpadLeft,  PadButton::DpadRight,
    PadButton::Guide,
};
constexpr int k_StandardCount = sizeof(k_Standard) / sizeof(k_Standard[0]);

class BrowserGamepad : public GamepadSource {
public:
    GamepadState Read() override {
        if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return {};
        int count = emscripten_get_num_gamepads();
        for (int i = 0; i < count; ++i) {
            EmscriptenGamepadEvent e;
            if (emscripten_get_gamepad_status(i, &e) != EMSCRIPTEN_RESULT_SUCCESS) continue;
            if (!e.connected || std::strcmp(e.mapping, "standard") != 0) continue;
            GamepadState out;
            out.connected = true;
            for (int b = 0; b < k_StandardCount && b < e.numButtons; ++b)
                if (k_Standard[b] != PadButton::None && e.digitalButton[b])
                    out.Set(k_Standard[b], true);
            auto axis = [&](int a) { return a < e.numAxes ? static_cast<float>(e.axis[a]) : 0.0f; };
            out.SetAxis(PadAxis::LeftX, axis(0));
            out.SetAxis(PadAxis::LeftY, -axis(1));  // the page's y runs down
            out.SetAxis(PadAxis::RightX, axis(2));
            out.SetAxis(PadAxis::RightY, -axis(3));
            if (e.numButtons > 7) {
                out.SetAxis(PadAxis::LeftTrigger, static_cast<float>(e.analogButton[6]));
                out.SetAxis(PadAxis::RightTrigger, static_cast<float>(e.analogButton[7]));
            }
            out.DeriveStickButtons();
            return out;
        }
        return {};
    }
};

BrowserGamepad s_Pad;
const AppHooks::Registrar s_Registrar([] { InputSystem::PlatformGamepads().push_back(&s_Pad); });

}  // namespace
}  // namespace qmx
