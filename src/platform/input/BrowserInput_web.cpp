// The browser's input: page events through emscripten/html5.h callbacks push events into the
// current input system, as the desktop window's GLFW callbacks do. Fingers on the canvas are
// touches (multi-touch, each finger a small id that is free again when it lifts); the mouse
// drags as touch 0 on desktop browsers; the keyboard by DOM key code, typed characters as
// text. Positions: CSS pixels from the canvas's top-left -> drawing-buffer pixels from the
// bottom-left. Handled touch and key events are default-prevented, so the page neither
// scrolls nor zooms and no emulated mouse events follow a tap.
#include <emscripten/html5.h>

#include <array>
#include <cstring>
#include <string_view>

#include "platform/core/Application.h"
#include "platform/core/Screen.h"
#include "platform/host/AppHooks.h"
#include "platform/input/InputSystem.h"

namespace qmx {
namespace {

constexpr const char* k_Canvas = "#canvas";

InputQueue* Queue() {
    InputSystem* s = InputSystem::Current();
    return s ? &s->Queue() : nullptr;
}

glm::vec2 ToScreen(double cssX, double cssY) {
    float scale = Screen::dpiScale > 0.0f ? Screen::dpiScale : 1.0f;
    return {static_cast<float>(cssX) * scale,
            static_cast<float>(Screen::height) - static_cast<float>(cssY) * scale};
}

// Browser touch identifiers -> finger ids 0..k_MaxTouches-1.
std::array<long, Input::k_MaxTouches> s_Fingers;
std::array<bool, Input::k_MaxTouches> s_FingerUsed{};
bool s_MouseDown = false;

int FingerOf(long identifier, bool claim) {
    for (int i = 0; i < Input::k_MaxTouches; ++i)
        if (s_FingerUsed[i] && s_Fingers[i] == identifier) return i;
    if (!claim) return -1;
    for (int i = 0; i < Input::k_MaxTouches; ++i) {
        if (!s_FingerUsed[i]) {
            s_FingerUsed[i] = true;
            s_Fingers[i] = identifier;
            return i;
        }
    }
    return -1;  // more fingers than we track
}

bool AnyFinger() {
    for (bool used : s_FingerUsed)
        if (used) return true;
    return false;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
    InputQueue* q = Queue();
    if (!q) return EM_TRUE;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        glm::vec2 p = ToScreen(t.targetX, t.targetY);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (s_MouseDown) continue;
            int id = FingerOf(t.identifier, true);
            if (id >= 0) q->PointerDown(id, p);
            continue;
        }
        int id = FingerOf(t.identifier, false);
        if (id < 0) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            q->PointerMove(id, p);
        } else {
            if (type == EMSCRIPTEN_EVENT_TOUCHEND)
                q->PointerUp(id, p);
            else
                q->PointerCancel(id);
            s_FingerUsed[id] = false;
        }
    }
    return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    InputQueue* q = Queue();
    if (!q) return EM_FALSE;
    // Window-wide events (so a drag released outside the canvas ends): canvas-relative place.
    glm::vec2 p = ToScreen(e->targetX, e->targetY);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (e->button == 0) {
                if (s_MouseDown || AnyFinger()) return EM_FALSE;
                s_MouseDown = true;
                q->PointerDown(0, p);
            } else if (e->button == 1 || e->button == 2) {
                // DOM: 1 middle, 2 right; ours: 1 right, 2 middle.
                q->MouseButton(e->button == 2 ? 1 : 2, true);
            }
            return EM_FALSE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (e->button == 0) {
                if (!s_MouseDown) return EM_FALSE;
                s_MouseDown = false;
                q->PointerUp(0, p);
            } else if (e->button == 1 || e->button == 2) {
                q->MouseButton(e->button == 2 ? 1 : 2, false);
            }
            return EM_FALSE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            if (s_MouseDown)
                q->PointerMove(0, p);
            else
                q->CursorMove(p);
            return EM_FALSE;
        default:
            return EM_FALSE;
    }
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void*) {
    InputQueue* q = Queue();
    if (!q) return EM_FALSE;
    // DOM deltas grow downwards, in pixels (mode 0), lines (1) or pages (2); ours: lines, y up.
    double perLine = e->deltaMode == DOM_DELTA_PIXEL  ? 1.0 / 40.0
                     : e->deltaMode == DOM_DELTA_PAGE ? 10.0
                                                      : 1.0;
    q->Scroll({static_cast<float>(-e->deltaX * perLine), static_cast<float>(-e->deltaY * perLine)});
    return EM_TRUE;
}

struct CodeKey {
    const char* code;
    Key key;
};
constexpr CodeKey k_Codes[] = {
    {"Space", Key::Space},
    {"Enter", Key::Enter},
    {"NumpadEnter", Key::Enter},
    {"Escape", Key::Escape},
    {"Backspace", Key::Backspace},
    {"Tab", Key::Tab},
    {"Delete", Key::Delete},
    {"Insert", Key::Insert},
    {"Home", Key::Home},
    {"End", Key::End},
    {"PageUp", Key::PageUp},
    {"PageDown", Key::PageDown},
    {"ArrowLeft", Key::Left},
    {"ArrowRight", Key::Right},
    {"ArrowUp", Key::Up},
    {"ArrowDown", Key::Down},
    {"ShiftLeft", Key::LeftShift},
    {"ShiftRight", Key::RightShift},
    {"ControlLeft", Key::LeftControl},
    {"ControlRight", Key::RightControl},
    {"AltLeft", Key::LeftAlt},
    {"AltRight", Key::RightAlt},
    {"Minus", Key::Minus},
    {"Equal", Key::Equal},
    {"Comma", Key::Comma},
    {"Period", Key::Period},
    {"Slash", Key::Slash},
};

Key FromCode(std::string_view code) {
    auto offset = [](Key first, int n) { return static_cast<Key>(static_cast<int>(first) + n); };
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return offset(Key::A, code[3] - 'A');
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return offset(Key::Num0, code[5] - '0');
    if (code.size() == 7 && code.substr(0, 6) == "Numpad" && code[6] >= '0' && code[6] <= '9')
        return offset(Key::Num0, code[6] - '0');
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        int n = 0;
        for (char c : code.substr(1)) {
            if (c < '0' || c > '9') return Key::None;
            n = n * 10 + (c - '0');
        }
        return n >= 1 && n <= 12 ? offset(Key::F1, n - 1) : Key::None;
    }
    for (const CodeKey& c : k_Codes)
        if (code == c.code) return c.key;
    return Key::None;
}

// The one code point of a printable key value ("a", "é"), or 0 ("Enter", "Shift", "").
unsigned PrintableCodePoint(const char* utf8) {
    const auto* s = reinterpret_cast<const unsigned char*>(utf8);
    size_t n = std::strlen(utf8);
    unsigned cp = 0;
    size_t len = 0;
    if (n == 0) return 0;
    if (s[0] < 0x80)
        cp = s[0], len = 1;
    else if ((s[0] & 0xE0) == 0xC0)
        cp = s[0] & 0x1F, len = 2;
    else if ((s[0] & 0xF0) == 0xE0)
        cp = s[0] & 0x0F, len = 3;
    else if ((s[0] & 0xF8) == 0xF0)
        cp = s[0] & 0x07, len = 4;
    else
        return 0;
    if (n != len) return 0;
    for (size_t i = 1; i < len; ++i) cp = (cp << 6) | (s[i] & 0x3F);
    return cp >= 0x20 && cp != 0x7F ? cp : 0;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    InputQueue* q = Queue();
    if (!q) return EM_FALSE;
    // The browser's own shortcuts (reload, dev tools, copy...) stay the browser's.
    if (e->ctrlKey || e->metaKey) return EM_FALSE;
    Key k = FromCode(e->code);
    bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    if (k != Key::None) {
        if (down && e->repeat)
            q->KeyRepeat(k);
        else if (down)
            q->KeyDown(k);
        else
            q->KeyUp(k);
    }
    if (down) {
        if (unsigned cp = PrintableCodePoint(e->key)) q->Char(cp);
    }
    // Keep function keys (F5, F11, F12) for the browser; the rest is the game's.
    bool browserKey = k >= Key::F1 && k <= Key::F12;
    return (k != Key::None || (down && PrintableCodePoint(e->key))) && !browserKey;
}

// Keys and drags let go of while the page was away must not stay held.
EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
    InputQueue* q = Queue();
    if (!q) return EM_FALSE;
    for (int k = 1; k < k_KeyCount; ++k) q->KeyUp(static_cast<Key>(k));
    if (s_MouseDown) {
        s_MouseDown = false;
        q->PointerCancel(0);
    }
    for (int i = 0; i < Input::k_MaxTouches; ++i) {
        if (!s_FingerUsed[i]) continue;
        s_FingerUsed[i] = false;
        q->PointerCancel(i);
    }
    return EM_FALSE;
}

void Install(Engine&, const AppOptions&) {
    if (Application::isHeadless) return;
    s_FingerUsed.fill(false);
    s_MouseDown = false;
    emscripten_set_touchstart_callback(k_Canvas, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchmove_callback(k_Canvas, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchend_callback(k_Canvas, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchcancel_callback(k_Canvas, nullptr, EM_FALSE, OnTouch);
    emscripten_set_mousedown_callback(k_Canvas, nullptr, EM_FALSE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnMouse);
    emscripten_set_wheel_callback(k_Canvas, nullptr, EM_FALSE, OnWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnBlur);
}

void Uninstall() {
    emscripten_html5_remove_all_event_listeners();
}

const AppHooks::Registrar s_Registrar([] {
    AppHooks::AddStartHook(Install);
    AppHooks::AddStopHook(Uninstall);
});

}  // namespace
}  // namespace qmx
