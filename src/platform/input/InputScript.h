#pragma once
// Scripted input (`--input FILE`): one event a line, `#` starts a comment (outside quotes).
//   @N | +N  then  tap [X Y] | swipe up|down|left|right [PIXELS] | key NAME | hold NAME FRAMES
//        | press TEXT [in ROW] | press? TEXT [in ROW] | text "..." | set NAME VALUE
//        | wait-state NAME [S] | wait-scene NAME [S] | nav up|down|left|right|ok|back | quit
// `key` types the key's character too (a letter, digit or space) into a focused field.
// `nav` moves the keyboard/gamepad focus, or activates / leaves the focused control, exactly
// as the arrow keys, Enter and Escape would (it presses those keys).
// @N is frame N (the first frame is 1); +N is N frames after the previous event took effect
// (for press and the waits: the frame the control was pressed or the wait was over).
// `press Buy in "Fruit magnet"` presses the control in the row that shows "Fruit magnet"
// (scrolled into view first); TEXT and ROW may be quoted, and a TEXT holding " in " must be.
// Coordinates are input coordinates: pixels, origin bottom-left, y up. Numbers are finite
// decimals ("inf" and "nan" are refused), waits at most an hour, lines at most 4096 bytes.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/Key.h"

namespace qmx {

enum class ScriptOp {
    Tap,
    Swipe,
    Key,
    Hold,
    Press,
    PressOptional,
    Text,
    Set,
    WaitState,
    WaitScene,
    WaitProbe,  // wait-probe NAME VALUE [S]: a published value; S in real seconds
    WaitFile,   // wait-file PATH [S]: until a file exists (another process's signal); real S
    Nav,
    Quit
};

struct ScriptEvent {
    int line = 0;
    bool relative = false;  // +N (else @N)
    int frame = 0;
    ScriptOp op = ScriptOp::Quit;
    bool hasPoint = false;      // tap X Y
    glm::vec2 point{0.0f};      // tap
    glm::vec2 direction{0.0f};  // swipe
    float pixels = 200.0f;      // swipe
    Key key = Key::None;        // key, hold, nav
    int frames = 0;             // hold
    std::string text;           // press, press?, text, set (slider name), wait-* (name)
    std::string within;         // press TEXT in ROW: the row's text; wait-probe: the value
    float value = 0.0f;         // set
    float seconds = 30.0f;      // wait-state, wait-scene
};

// Bounds that no real script comes near; past them a line is refused, not run.
constexpr size_t k_MaxScriptBytes = 1u << 20;
constexpr size_t k_MaxLineBytes = 4096;
constexpr float k_MaxWaitSeconds = 3600.0f;
// A key held for an hour of frames at the most (30 frames a second), as long as a wait.
constexpr int k_MaxHoldFrames = 108000;
constexpr float k_MaxSwipePixels = 100000.0f;

// Parses a whole script. On the first bad line returns false with
// error = "line L: what is wrong".
bool ParseInputScript(const std::string& source, std::vector<ScriptEvent>& out, std::string& error);

}  // namespace qmx
