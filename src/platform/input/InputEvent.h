#pragma once
// Raw input as back ends report it (window callbacks, browser touches, scripts, the bot).
// The input system turns the events queued since the last frame into this frame's state.
// Positions are screen pixels with the origin at the bottom-left corner, y up.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Key.h"

namespace qmx {

enum class InputEventType {
    PointerDown,      // a finger (or the left mouse button) touches: a touch begins
    PointerMove,      // it moves
    PointerUp,        // it lifts: the touch ends
    PointerCancel,    // the platform took it away (the browser's touchcancel)
    CursorMove,       // the mouse moved with no button held (hover)
    MouseButtonDown,  // buttons 1 (right) and 2 (middle); button 0 is a pointer
    MouseButtonUp,
    KeyDown,
    KeyUp,
    KeyRepeat,    // a held key repeats (typing only: the key's state does not change)
    Char,         // one Unicode code point typed
    TextReplace,  // a platform text editor's whole text and caret (the browser's text input)
    Scroll,       // wheel, in lines (y up)
};

struct InputEvent {
    InputEventType type = InputEventType::KeyDown;
    int id = 0;  // pointer id (finger), mouse button, or code point
    Key key = Key::None;
    glm::vec2 position{0.0f};  // pointers and cursor; scroll delta
    uint32_t textBegin = 0;    // TextReplace: the text in the queue's string store
    uint32_t textLength = 0;
};

// Events waiting for the next frame, in arrival order. Reserved once; pushing does not
// allocate in the steady state.
class InputQueue {
public:
    InputQueue() { m_Events.reserve(256); }
    void Push(const InputEvent& e) { m_Events.push_back(e); }
    void PointerDown(int id, glm::vec2 p) { Push({InputEventType::PointerDown, id, Key::None, p}); }
    void PointerMove(int id, glm::vec2 p) { Push({InputEventType::PointerMove, id, Key::None, p}); }
    void PointerUp(int id, glm::vec2 p) { Push({InputEventType::PointerUp, id, Key::None, p}); }
    void PointerCancel(int id) { Push({InputEventType::PointerCancel, id, Key::None, {}}); }
    void CursorMove(glm::vec2 p) { Push({InputEventType::CursorMove, 0, Key::None, p}); }
    void MouseButton(int button, bool down) {
        Push({down ? InputEventType::MouseButtonDown : InputEventType::MouseButtonUp,
              button,
              Key::None,
              {}});
    }
    void Scroll(glm::vec2 delta) { Push({InputEventType::Scroll, 0, Key::None, delta}); }
    void KeyDown(Key k) { Push({InputEventType::KeyDown, 0, k, {}}); }
    void KeyUp(Key k) { Push({InputEventType::KeyUp, 0, k, {}}); }
    void KeyRepeat(Key k) { Push({InputEventType::KeyRepeat, 0, k, {}}); }
    void Char(unsigned codePoint) {
        Push({InputEventType::Char, static_cast<int>(codePoint), Key::None, {}});
    }
    // The focused text field's text as a platform editor now holds it, caret at a byte offset.
    void ReplaceText(std::string_view utf8, int caret) {
        InputEvent e{InputEventType::TextReplace, caret, Key::None, {}};
        e.textBegin = static_cast<uint32_t>(m_Strings.size());
        e.textLength = static_cast<uint32_t>(utf8.size());
        m_Strings.append(utf8);
        Push(e);
    }
    std::string_view TextOf(const InputEvent& e) const {
        return std::string_view(m_Strings).substr(e.textBegin, e.textLength);
    }
    std::vector<InputEvent>& Events() { return m_Events; }
    void Clear() {
        m_Events.clear();
        m_Strings.clear();
    }
    bool Empty() const { return m_Events.empty(); }

private:
    std::vector<InputEvent> m_Events;
    std::string m_Strings;
};

}  // namespace qmx
