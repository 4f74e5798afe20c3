/*
 * Answers the game's input questions by asking the current InputSystem, and keeps no input state
 * of its own. Without a system, reads give a neutral value (false, zero, an empty list) and
 * binding changes are dropped. Named buttons go through Button, which merges the bound keys and
 * pad buttons into one picture from which held, down and up are decided. The UTF-8 encoder for
 * typed code points is here as well.
 */
#include "platform/input/Input.h"

#include "platform/input/InputSystem.h"

namespace qmx {
namespace {

InputSystem* Sys() {
    return InputSystem::Current();
}
// inputString and typed return references, so their fallbacks must be objects that outlive the
// call.
const std::string k_Empty;
const std::vector<TypedInput> k_NoTyping;

// A button's keys and pad buttons this frame: any went down, any is held, any came up.
struct ButtonPicture {
    bool down = false, held = false, up = false, heldBefore = false;
};
// Combines the state of each bound key and pad button. Returns false, with `out` untouched, when
// there is no system or no button of that name; callers test this before they trust the picture.
bool Button(std::string_view name, ButtonPicture& out) {
    InputSystem* s = Sys();
    if (!s) return false;
    const InputSystem::ButtonBinding* b = s->FindButton(name);
    if (!b) return false;
    auto add = [&](bool down, bool held, bool up) {
        out.down |= down;
        out.held |= held;
        out.up |= up;
        // Held or released now without going down now: it was already held last frame.
        if (!down && (held || up)) out.heldBefore = true;
    };
    // Key::None marks an unused place in the binding and is skipped, here and in ButtonKeys.
    for (Key k : b->keys)
        if (k != Key::None) add(s->KeyDown(k), s->KeyHeld(k), s->KeyUp(k));
    for (PadButton p : b->pads)
        if (p != PadButton::None) add(s->PadDown(p), s->PadHeld(p), s->PadUp(p));
    return true;
}

}  // namespace

int Input::touchCount() {
    return Sys() ? Sys()->TouchCount() : 0;
}

Touch Input::GetTouch(int index) {
    InputSystem* s = Sys();
    // An index out of range gives a default Touch, whose phase is Began and finger 0. That looks
    // like a real touch, so callers must stay below touchCount.
    if (!s || index < 0 || index >= s->TouchCount()) return Touch{};
    return s->TouchAt(index);
}

int Input::gameTouchCount() {
    InputSystem* s = Sys();
    int n = 0;
    for (int i = 0; s && i < s->TouchCount(); ++i)
        if (!s->TouchAt(i).onUI) ++n;
    return n;
}

Touch Input::GetGameTouch(int index) {
    InputSystem* s = Sys();
    // The index counts game touches only: it goes down just when a touch is not on the UI, because
    // && stops before the decrement otherwise. With touches UI, game, game, index 1 returns the
    // third. A negative index never reaches 0 and falls through to the default.
    for (int i = 0; s && i < s->TouchCount(); ++i)
        if (!s->TouchAt(i).onUI && index-- == 0) return s->TouchAt(i);
    return Touch{};
}

bool Input::GetKey(Key key) {
    return Sys() && Sys()->KeyHeld(key);
}
bool Input::GetKeyDown(Key key) {
    return Sys() && Sys()->KeyDown(key);
}
bool Input::GetKeyUp(Key key) {
    return Sys() && Sys()->KeyUp(key);
}
bool Input::anyKey() {
    return Sys() && Sys()->AnyKey();
}
bool Input::anyKeyDown() {
    return Sys() && Sys()->AnyKeyDown();
}

bool Input::GetButton(std::string_view name) {
    ButtonPicture p;
    return Button(name, p) && p.held;
}

bool Input::GetButtonDown(std::string_view name) {
    // Down when the first of its keys or pad buttons goes down, not when a second one joins.
    ButtonPicture p;
    // With Space held and pad A bound to the same button, pressing A sets down, but Space sets
    // heldBefore, so no second press is reported.
    return Button(name, p) && p.down && !p.heldBefore;
}

bool Input::GetButtonUp(std::string_view name) {
    ButtonPicture p;
    // Letting go of one key while another is still held gives up and held together; the button is
    // released only when the last one comes up.
    return Button(name, p) && p.up && !p.held;
}

float Input::GetAxis(std::string_view name) {
    InputSystem* s = Sys();
    if (!s) return 0.0f;
    InputSystem::AxisBinding* a = s->FindAxis(name);
    // The stored, eased value; GetAxisRaw instead has the system work out the direction from the
    // binding.
    return a ? a->value : 0.0f;
}

float Input::GetAxisRaw(std::string_view name) {
    InputSystem* s = Sys();
    if (!s) return 0.0f;
    InputSystem::AxisBinding* a = s->FindAxis(name);
    return a ? s->AxisRaw(*a) : 0.0f;
}

void Input::SetButton(std::string_view name, std::initializer_list<Key> keys,
                      std::initializer_list<PadButton> pads) {
    if (Sys()) Sys()->SetButton(name, keys, pads);
}

void Input::SetButton(std::string_view name, const std::vector<Key>& keys,
                      const std::vector<PadButton>& pads) {
    if (Sys()) Sys()->SetButton(name, keys, pads);
}

std::vector<Key> Input::ButtonKeys(std::string_view name) {
    std::vector<Key> out;
    // The conditional yields null both for a missing system and for an unknown name, and either
    // way the list stays empty.
    if (const InputSystem::ButtonBinding* b = Sys() ? Sys()->FindButton(name) : nullptr)
        for (Key k : b->keys)
            if (k != Key::None) out.push_back(k);
    return out;
}

std::vector<PadButton> Input::ButtonPads(std::string_view name) {
    std::vector<PadButton> out;
    if (const InputSystem::ButtonBinding* b = Sys() ? Sys()->FindButton(name) : nullptr)
        for (PadButton p : b->pads)
            if (p != PadButton::None) out.push_back(p);
    return out;
}

bool Input::GetPadButton(PadButton b) {
    return Sys() && Sys()->PadHeld(b);
}
bool Input::GetPadButtonDown(PadButton b) {
    return Sys() && Sys()->PadDown(b);
}
float Input::GetPadAxis(PadAxis a) {
    return Sys() ? Sys()->PadAxisValue(a) : 0.0f;
}
bool Input::gamepadConnected() {
    return Sys() && Sys()->PadConnected();
}
bool Input::GamepadDisconnected() {
    return Sys() && Sys()->PadDisconnectedNow();
}

void Input::SetAxis(std::string_view name, std::initializer_list<Key> positive,
                    std::initializer_list<Key> negative) {
    if (Sys()) Sys()->SetAxis(name, positive, negative);
}

bool Input::GetMouseButton(int button) {
    return Sys() && Sys()->MouseHeld(button);
}
bool Input::GetMouseButtonDown(int button) {
    return Sys() && Sys()->MouseDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    return Sys() && Sys()->MouseUp(button);
}
glm::vec2 Input::mousePosition() {
    return Sys() ? Sys()->MousePosition() : glm::vec2(0.0f);
}
glm::vec2 Input::mouseScrollDelta() {
    return Sys() ? Sys()->Scroll() : glm::vec2(0.0f);
}
const std::string& Input::inputString() {
    return Sys() ? Sys()->Text() : k_Empty;
}

}  // namespace qmx

namespace qmx {
// The lead byte tells how many bytes there are, and each following byte carries six bits. U+20AC
// takes three: 0xE0 | 2 = E2, 0x80 | 0x02 = 82, 0x80 | 0x2C = AC. A value of 0x110000 or more
// appends nothing.
void AppendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x110000) {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

const std::vector<TypedInput>& Input::typed() {
    return Sys() ? Sys()->Typed() : k_NoTyping;
}
}  // namespace qmx
