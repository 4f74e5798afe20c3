#pragma once
// Our own key codes (independent of GLFW and the browser), with the names scripts use:
// "escape", "space", "left", "a", "1", "f1"...
#include <string_view>

namespace qmx {

enum class Key : int {
    None = 0,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Space,
    Enter,
    Escape,
    Backspace,
    Tab,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    Left,
    Right,
    Up,
    Down,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Minus,
    Equal,
    Comma,
    Period,
    Slash,
    Count
};

constexpr int k_KeyCount = static_cast<int>(Key::Count);

// Key::None for an unknown name. Names are lower case; "return" is accepted for "enter",
// "esc" for "escape".
Key KeyFromName(std::string_view name);
const char* KeyName(Key key);

}  // namespace qmx
