// The desktop window's input: GLFW callbacks push events into the current input system.
// The left mouse button drags as touch 0 (so touch-driven code plays with a mouse); the
// right and middle buttons are mouse buttons 1 and 2. GLFW reports the cursor in window
// coordinates from the top-left; the game sees framebuffer pixels from the bottom-left.
#include <GLFW/glfw3.h>

#include "platform/core/Screen.h"
#include "platform/host/AppHooks.h"
#include "platform/host/Window.h"
#include "platform/input/InputSystem.h"

namespace qmx {
namespace {

// Whether touch 0 is down as far as the queue has been told. OnMouseButton and OnFocus change it,
// and OnCursor reads it to tell a drag from a hover.
bool s_LeftDown = false;

// Looked up for each event, so no pointer to an earlier input system is kept; the callbacks drop
// their event when there is none.
InputQueue* Queue() {
    InputSystem* s = InputSystem::Current();
    return s ? &s->Queue() : nullptr;
}

// Scales to framebuffer pixels, then flips y. With a scale of 2 and a screen height of 1440, (100,
// 50) becomes (200, 1340). A scale of zero or less counts as 1.
glm::vec2 ToScreen(double x, double y) {
    float scale = Screen::dpiScale > 0.0f ? Screen::dpiScale : 1.0f;
    return {static_cast<float>(x) * scale,
            static_cast<float>(Screen::height) - static_cast<float>(y) * scale};
}

// GLFW's button and focus callbacks carry no position, so those two handlers ask for it here.
glm::vec2 CursorOf(GLFWwindow* w) {
    double x = 0, y = 0;
    glfwGetCursorPos(w, &x, &y);
    return ToScreen(x, y);
}

// Letters, digits and function keys are mapped by their distance from the first of the run, which
// needs Key to keep each run contiguous and in the same order: GLFW_KEY_C is Key::A + 2. Keypad
// digits give the same keys as the top row.
Key FromGlfw(int key) {
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (key - GLFW_KEY_A));
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9)
        return static_cast<Key>(static_cast<int>(Key::Num0) + (key - GLFW_KEY_0));
    if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9)
        return static_cast<Key>(static_cast<int>(Key::Num0) + (key - GLFW_KEY_KP_0));
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (key - GLFW_KEY_F1));
    switch (key) {
        case GLFW_KEY_SPACE:
            return Key::Space;
        case GLFW_KEY_ENTER:
        case GLFW_KEY_KP_ENTER:
            return Key::Enter;
        case GLFW_KEY_ESCAPE:
            return Key::Escape;
        case GLFW_KEY_BACKSPACE:
            return Key::Backspace;
        case GLFW_KEY_TAB:
            return Key::Tab;
        case GLFW_KEY_DELETE:
            return Key::Delete;
        case GLFW_KEY_INSERT:
            return Key::Insert;
        case GLFW_KEY_HOME:
            return Key::Home;
        case GLFW_KEY_END:
            return Key::End;
        case GLFW_KEY_PAGE_UP:
            return Key::PageUp;
        case GLFW_KEY_PAGE_DOWN:
            return Key::PageDown;
        case GLFW_KEY_LEFT:
            return Key::Left;
        case GLFW_KEY_RIGHT:
            return Key::Right;
        case GLFW_KEY_UP:
            return Key::Up;
        case GLFW_KEY_DOWN:
            return Key::Down;
        case GLFW_KEY_LEFT_SHIFT:
            return Key::LeftShift;
        case GLFW_KEY_RIGHT_SHIFT:
            return Key::RightShift;
        case GLFW_KEY_LEFT_CONTROL:
            return Key::LeftControl;
        case GLFW_KEY_RIGHT_CONTROL:
            return Key::RightControl;
        case GLFW_KEY_LEFT_ALT:
            return Key::LeftAlt;
        case GLFW_KEY_RIGHT_ALT:
            return Key::RightAlt;
        case GLFW_KEY_MINUS:
            return Key::Minus;
        case GLFW_KEY_EQUAL:
            return Key::Equal;
        case GLFW_KEY_COMMA:
            return Key::Comma;
        case GLFW_KEY_PERIOD:
            return Key::Period;
        case GLFW_KEY_SLASH:
            return Key::Slash;
        default:
            return Key::None;
    }
}

// Keys without a mapping stop here, though the text they type still arrives through OnChar.
void OnKey(GLFWwindow*, int key, int, int action, int) {
    InputQueue* q = Queue();
    Key k = FromGlfw(key);
    if (!q || k == Key::None) return;
    if (action == GLFW_REPEAT)
        q->KeyRepeat(k);  // a held Backspace keeps deleting
    else if (action == GLFW_PRESS)
        q->KeyDown(k);
    else
        q->KeyUp(k);
}

void OnChar(GLFWwindow*, unsigned codePoint) {
    if (InputQueue* q = Queue()) q->Char(codePoint);
}

void OnMouseButton(GLFWwindow* w, int button, int action, int) {
    InputQueue* q = Queue();
    if (!q) return;
    bool down = action == GLFW_PRESS;
    if (button == GLFW_MOUSE_BUTTON_LEFT) {
        // Drops a button state the queue already has. When OnFocus has ended the drag, the release
        // that follows finds s_LeftDown false and sends no second PointerUp.
        if (down == s_LeftDown) return;
        s_LeftDown = down;
        if (down)
            q->PointerDown(0, CursorOf(w));
        else
            q->PointerUp(0, CursorOf(w));
    } else if (button == GLFW_MOUSE_BUTTON_RIGHT) {
        q->MouseButton(1, down);
    } else if (button == GLFW_MOUSE_BUTTON_MIDDLE) {
        q->MouseButton(2, down);
    }
}

void OnCursor(GLFWwindow*, double x, double y) {
    InputQueue* q = Queue();
    if (!q) return;
    // One cursor event is either a drag or a hover: with the left button down it moves touch 0,
    // otherwise just the cursor.
    if (s_LeftDown)
        q->PointerMove(0, ToScreen(x, y));
    else
        q->CursorMove(ToScreen(x, y));
}

// Offsets go on as GLFW gives them, with neither the pixel scale nor the y flip that positions
// get.
void OnScroll(GLFWwindow*, double dx, double dy) {
    if (InputQueue* q = Queue()) q->Scroll({static_cast<float>(dx), static_cast<float>(dy)});
}

void OnFocus(GLFWwindow* w, int focused) {
    // Keys and the drag released while the window was away must not stay held.
    InputQueue* q = Queue();
    if (focused || !q) return;
    // Which keys are down is not recorded here, so the release goes out for the whole range, held
    // or not.
    for (int k = 1; k < k_KeyCount; ++k) q->KeyUp(static_cast<Key>(k));
    if (s_LeftDown) {
        // Cleared before the touch is lifted, so that later cursor events hover instead of
        // dragging a finished touch.
        s_LeftDown = false;
        q->PointerUp(0, CursorOf(w));
    }
}

// Runs for each window created. A new window starts without a drag, whatever state the last one
// ended in.
void Install(GLFWwindow* w) {
    s_LeftDown = false;
    glfwSetKeyCallback(w, OnKey);
    glfwSetCharCallback(w, OnChar);
    glfwSetMouseButtonCallback(w, OnMouseButton);
    glfwSetCursorPosCallback(w, OnCursor);
    glfwSetScrollCallback(w, OnScroll);
    glfwSetWindowFocusCallback(w, OnFocus);
}

// Going through OnCreated means that a headless run, which has no window, installs no callbacks.
const AppHooks::Registrar s_Registrar([] { Window::OnCreated(Install); });

}  // namespace
}  // namespace qmx
