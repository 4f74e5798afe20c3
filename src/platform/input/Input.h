#pragma once
// What the game reads about input this frame: touches, keys, named buttons and axes, the
// primary pointer and typed text. The state is latched once per frame by InputSystem (an
// EngineSystem, at BeginFrame), so every component sees the same picture during a frame.
//
// Coordinates: screen pixels (Screen::width x Screen::height), origin bottom-left, y up.
// Touches: the mouse dragging with the left button is one touch (fingerId 0); browser
// fingers, scripted taps and swipes and the bot are touches too. A touch that begins on a UI
// control is marked `onUI` (InputSystem::pointerOnUI decides) and left out of the game's. The
// primary pointer (mouse button 0) is down while at least one touch is, and sits at the oldest
// touch.
//
// A press and release that arrive within one frame are seen over two frames (down, then
// up), so a quick click or key tap is never lost. Likewise a touch that begins and moves
// before a frame shows Began first and Moved the frame after.
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Gamepad.h"
#include "platform/input/Key.h"

namespace qmx {

// One step of typing, in the order it was typed: a character, a key press (or a held key's
// repeat), or a platform text editor's whole new text. Fields read these in order, so however
// many steps arrive in one frame, Backspace, characters and Enter act as they were typed.
struct TypedInput {
    enum class Kind { Char, Key, Replace };
    Kind kind = Kind::Char;
    unsigned codePoint = 0;  // Char
    Key key = Key::None;     // Key
    std::string_view text;   // Replace: valid until the next frame
    int caret = 0;           // Replace: byte offset
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};  // since the last frame
    TouchPhase phase = TouchPhase::Began;
    // It began on a UI control: the UI's press, not a tap or swipe for the game world.
    bool onUI = false;
};

// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, unsigned codePoint);

class Input {
public:
    static constexpr int k_MaxTouches = 10;

    // --- touches (ended and canceled touches are listed for the frame they end in)
    static int touchCount();
    static Touch GetTouch(int index);
    // The touches the game world reads as taps and swipes: those not begun on a UI control
    // (a press on a button is the button's alone, for as long as that finger stays down).
    static int gameTouchCount();
    static Touch GetGameTouch(int index);

    // --- keys
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);  // went down this frame
    static bool GetKeyUp(Key key);    // went up this frame
    static bool anyKey();
    static bool anyKeyDown();

    // --- named buttons (actions) and axes ("Jump", "Submit", "Cancel", "UIUp"...;
    // "Horizontal", "Vertical"), each bound to keys and gamepad buttons. Unknown names read
    // as not pressed / 0.
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    // -1..1, eased towards the keys' direction at 3 units a second (snaps to 0 when the
    // direction reverses).
    static float GetAxis(std::string_view name);
    // -1, 0 or 1 from the keys held now.
    static float GetAxisRaw(std::string_view name);
    // Replaces a binding (up to four keys and four pad buttons each).
    static void SetButton(std::string_view name, std::initializer_list<Key> keys,
                          std::initializer_list<PadButton> pads = {});
    static void SetButton(std::string_view name, const std::vector<Key>& keys,
                          const std::vector<PadButton>& pads);
    static std::vector<Key> ButtonKeys(std::string_view name);
    static std::vector<PadButton> ButtonPads(std::string_view name);
    static void SetAxis(std::string_view name, std::initializer_list<Key> positive,
                        std::initializer_list<Key> negative);

    // --- the gamepad (the first one connected)
    static bool GetPadButton(PadButton button);
    static bool GetPadButtonDown(PadButton button);
    static float GetPadAxis(PadAxis axis);
    static bool gamepadConnected();
    // The gamepad went away this frame (unplugged, or its source lost it).
    static bool GamepadDisconnected();

    // --- pointer: 0 = primary (left mouse / first touch), 1 = right, 2 = middle
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec2 mousePosition();
    static glm::vec2 mouseScrollDelta();

    // --- text typed this frame (UTF-8), for input fields
    static const std::string& inputString();
    // This frame's typing in arrival order (characters, key presses and repeats, editor text).
    static const std::vector<TypedInput>& typed();
};

}  // namespace qmx
