/*
 * Turns queued input events into one frame's latched state of touches, keys, mouse, pad, text and
 * eased axes. BeginFrame polls the providers, reads the pads, ages last frame's touches and clears
 * the edge flags, then replays events that had to wait, followed by the new ones, through Apply.
 * Apply refuses an event that would hide an edge already reported this frame, and BeginFrame keeps
 * it for the next one. Typing takes its own path, RecordTyping, which needs the queue before it is
 * cleared. Axes are eased last, once key and pad state is settled.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/input/VirtualInput.h"
#include "platform/input/VirtualPad.h"

namespace qmx {
namespace {

// Systems nest: the constructor saves the former current system in m_Previous and the destructor
// puts it back. Destroy them in reverse order of creation, or a later one restores a dangling
// pointer.
InputSystem* s_Current = nullptr;
// From rest to full takes a third of a second: at 60 frames a second each step is 0.05, so 20
// frames.
constexpr float k_AxisSpeed = 3.0f;  // units a second towards the keys' direction

// Packs the non-zero items at the front and leaves zero values behind them, so nothing of an
// earlier binding survives. With four slots, three keys leave one slot empty and a fifth key is
// dropped.
template <class T, size_t N, class List>
void Fill(std::array<T, N>& out, const List& items) {
    out.fill(T{});
    size_t i = 0;
    for (T k : items)
        if (i < N && k != T{}) out[i++] = k;
}

// An ended touch stays in the list for the frame that reports it, so the touch count alone doesn't
// tell whether a finger is down.
bool IsActive(const Touch& t) {
    return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
}

}  // namespace

InputSystem::InputSystem() {
    m_Pending.reserve(64);
    m_Work.reserve(256);
    m_Text.reserve(64);
    m_Typed.reserve(64);
    m_TypedText.reserve(256);
    // The virtual provider and pad go in before anything else can be added: AddProvider and
    // AddGamepadSource insert before the last entry and need one to exist.
    m_Virtual = new VirtualInput();
    m_Providers.push_back(m_Virtual);
    // A copy: a source registered with PlatformGamepads later doesn't reach this system.
    m_PadSources = PlatformGamepads();
    m_VirtualPad = new VirtualPad();
    m_PadSources.push_back(m_VirtualPad);
    SetButton("Jump", {Key::Up, Key::Space, Key::W}, {PadButton::A});
    SetButton("Submit", {Key::Enter, Key::Space}, {PadButton::A});
    SetButton("Cancel", {Key::Escape}, {PadButton::B});
    SetAxis("Vertical", {Key::Up, Key::W}, {Key::Down, Key::S},
            {PadButton::DpadUp, PadButton::StickUp}, {PadButton::DpadDown, PadButton::StickDown});
    SetAxis("Horizontal", {Key::Right, Key::D}, {Key::Left, Key::A},
            {PadButton::DpadRight, PadButton::StickRight},
            {PadButton::DpadLeft, PadButton::StickLeft});
    // Menus without a pointer: arrows (d-pad, stick) move the focus, Enter (A) activates,
    // Escape (B) backs out.
    SetButton("UIUp", {Key::Up}, {PadButton::DpadUp, PadButton::StickUp});
    SetButton("UIDown", {Key::Down}, {PadButton::DpadDown, PadButton::StickDown});
    SetButton("UILeft", {Key::Left}, {PadButton::DpadLeft, PadButton::StickLeft});
    SetButton("UIRight", {Key::Right}, {PadButton::DpadRight, PadButton::StickRight});
    SetButton("UISubmit", {Key::Enter}, {PadButton::A});
    SetButton("UICancel", {Key::Escape}, {PadButton::B});
    m_Previous = s_Current;
    s_Current = this;
    // Runs after the default bindings, so a hook that sets "Jump" again replaces its keys and pad
    // buttons.
    for (auto& hook : CreatedHooks()) hook(*this);
}

InputSystem::~InputSystem() {
    if (s_Current == this) s_Current = m_Previous;
    delete m_Virtual;
    delete m_VirtualPad;
}

std::function<bool(glm::vec2)> InputSystem::pointerOnUI;

InputSystem* InputSystem::Current() {
    return s_Current;
}

// The virtual input stays last: a script provider polled first can still tap this frame.
void InputSystem::AddProvider(InputProvider* provider) {
    // Adding A, then B, gives the polling order A, B, virtual. The virtual provider must never be
    // removed, since end() - 1 relies on it.
    m_Providers.insert(m_Providers.end() - 1, provider);
}

void InputSystem::AdoptProvider(std::unique_ptr<InputProvider> provider) {
    // The raw pointer is taken before the move empties the unique_ptr. RemoveProvider later stops
    // the polling, but the object lives on in m_Adopted until the system is destroyed.
    AddProvider(provider.get());
    m_Adopted.push_back(std::move(provider));
}

void InputSystem::RemoveProvider(InputProvider* provider) {
    m_Providers.erase(std::remove(m_Providers.begin(), m_Providers.end(), provider),
                      m_Providers.end());
}

std::vector<std::function<void(InputSystem&)>>& InputSystem::CreatedHooks() {
    // Built on the first call, so static initialisers in other source files can register hooks
    // whatever order they run in.
    static std::vector<std::function<void(InputSystem&)>> hooks;
    return hooks;
}

std::vector<GamepadSource*>& InputSystem::PlatformGamepads() {
    static std::vector<GamepadSource*> sources;
    return sources;
}

// The virtual pad stays last: a real pad plugged in takes over from it.
void InputSystem::AddGamepadSource(GamepadSource* source) {
    m_PadSources.insert(m_PadSources.end() - 1, source);
}

void InputSystem::RemoveGamepadSource(GamepadSource* source) {
    m_PadSources.erase(std::remove(m_PadSources.begin(), m_PadSources.end(), source),
                       m_PadSources.end());
}

void InputSystem::PollPads() {
    // Last frame's state is kept because PadDown and PadUp are found by comparing the two.
    m_PadBefore = m_Pad;
    m_Pad = GamepadState{};
    for (GamepadSource* source : m_PadSources) {
        // Each source is read even after a connected one was found; the first connected one in
        // list order wins.
        GamepadState s = source->Read();
        if (!s.connected || m_Pad.connected) continue;
        s.DeriveStickButtons();
        m_Pad = s;
    }
}

// Also finds a touch that ended this frame, which lets Apply hold back a new down of the same
// finger until the old entry is gone.
int InputSystem::FindTouch(int fingerId) const {
    for (int i = 0; i < m_TouchCount; ++i)
        if (m_Touches[i].fingerId == fingerId) return i;
    return -1;
}

void InputSystem::BeginFrame() {
    // Polled before the queue is read, so what the providers push takes effect in this same frame.
    for (size_t i = 0; i < m_Providers.size(); ++i) m_Providers[i]->Poll(m_Queue);
    PollPads();

    // Touches that ended last frame leave the list; the others stand still until told.
    bool heldBefore = false;
    // Compacts in place: kept never passes i, so no unread touch is overwritten, and the order
    // holds.
    int kept = 0;
    for (int i = 0; i < m_TouchCount; ++i) {
        if (!IsActive(m_Touches[i])) continue;
        Touch t = m_Touches[i];
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0.0f, 0.0f};
        m_Touches[kept++] = t;
        heldBefore = true;
    }
    m_TouchCount = kept;
    // Cleared only now, as compaction may have given a touch a new index.
    m_TouchChanged.fill(false);
    m_KeyDown.fill(false);
    m_KeyUp.fill(false);
    m_MouseDown.fill(false);
    m_MouseUp.fill(false);
    m_Scroll = {0.0f, 0.0f};
    m_Text.clear();
    // Reads only the new queue, not m_Pending, so an event that waits isn't typed a second time.
    RecordTyping();

    m_Work.clear();
    // Older events go first to keep arrival order. The loop needs this copy because it refills
    // m_Pending as it runs.
    m_Work.insert(m_Work.end(), m_Pending.begin(), m_Pending.end());
    m_Work.insert(m_Work.end(), m_Queue.Events().begin(), m_Queue.Events().end());
    m_Pending.clear();
    m_Queue.Clear();

    // Once one event of a key or pointer waits, the later ones of the same key or pointer
    // wait behind it, so their order survives.
    std::array<bool, k_KeyCount> keyWaits{};
    std::array<int, 16> pointerWaits{};
    int pointerWaitCount = 0;
    std::array<bool, 3> mouseWaits{};
    for (const InputEvent& e : m_Work) {
        bool isPointer =
            e.type == InputEventType::PointerDown || e.type == InputEventType::PointerMove ||
            e.type == InputEventType::PointerUp || e.type == InputEventType::PointerCancel;
        bool isKey = e.type == InputEventType::KeyDown || e.type == InputEventType::KeyUp;
        bool isMouse =
            e.type == InputEventType::MouseButtonDown || e.type == InputEventType::MouseButtonUp;
        bool waits = false;
        // Unknown keys share slot 0, which never waits because Apply always consumes them.
        if (isKey) waits = keyWaits[Index(e.key)];
        if (isMouse) waits = e.id >= 0 && e.id < 3 && mouseWaits[e.id];
        if (isPointer)
            for (int i = 0; i < pointerWaitCount; ++i)
                if (pointerWaits[i] == e.id) waits = true;
        // Down, up, down of one key in a single frame takes three frames: the first down applies,
        // the up is refused and the second down queues behind it. Without the queueing, that
        // second down would be swallowed as already held, and the key would end up released.
        if (!waits && Apply(e)) continue;
        m_Pending.push_back(e);
        if (isKey) keyWaits[Index(e.key)] = true;
        if (isMouse && e.id >= 0 && e.id < 3) mouseWaits[e.id] = true;
        if (isPointer && !waits && pointerWaitCount < static_cast<int>(pointerWaits.size()))
            pointerWaits[pointerWaitCount++] = e.id;
    }

    // The primary pointer follows the touches.
    bool heldNow = false;
    for (int i = 0; i < m_TouchCount; ++i)
        if (IsActive(m_Touches[i])) heldNow = true;
    // Button 0 stands for "some finger is down". A second finger landing while the first holds
    // gives no new press, and the release comes only when the last one lifts.
    m_MouseHeld[0] = heldNow;
    m_MouseDown[0] = heldNow && !heldBefore;
    m_MouseUp[0] = heldBefore && !heldNow;
    // An ended touch still counts here, so the frame with the release also has its position.
    if (m_TouchCount > 0) m_MousePosition = m_Touches[0].position;

    float dt = Time::unscaledDeltaTime;
    for (AxisBinding& a : m_Axes) {
        float raw = AxisRaw(a);
        // Reversing starts from zero instead of easing back through it: at 0.6 with the opposite
        // key held, a 0.05 step gives -0.05 at once.
        if (raw != 0.0f && a.value != 0.0f && (raw > 0) != (a.value > 0)) a.value = 0.0f;
        float step = k_AxisSpeed * dt;
        if (a.value < raw)
            a.value = std::min(raw, a.value + step);
        else if (a.value > raw)
            a.value = std::max(raw, a.value - step);
    }
}

// Typing is taken in arrival order as it comes, never held back like key state: a key pressed
// twice in a frame types twice, and Enter stays behind the characters typed before it.
void InputSystem::RecordTyping() {
    m_Typed.clear();
    m_TypedText.clear();
    // All texts are joined before a view is taken, since growing the string later could move it
    // and leave earlier views dangling. The views last until the next call.
    for (const InputEvent& e : m_Queue.Events())
        if (e.type == InputEventType::TextReplace) m_TypedText.append(m_Queue.TextOf(e));
    size_t offset = 0;
    for (const InputEvent& e : m_Queue.Events()) {
        TypedInput t;
        switch (e.type) {
            case InputEventType::Char:
                t.kind = TypedInput::Kind::Char;
                t.codePoint = static_cast<unsigned>(e.id);
                break;
            case InputEventType::KeyDown:
            case InputEventType::KeyRepeat:
                // The continue goes on with the event loop, so unknown keys add no entry.
                if (Index(e.key) == 0) continue;
                t.kind = TypedInput::Kind::Key;
                t.key = e.key;
                break;
            case InputEventType::TextReplace:
                t.kind = TypedInput::Kind::Replace;
                // Walks the joined text in the same event order: "ab" then "cde" are cut at
                // offsets 0 and 2.
                t.text = std::string_view(m_TypedText).substr(offset, e.textLength);
                t.caret = e.id;
                offset += e.textLength;
                break;
            default:
                continue;
        }
        m_Typed.push_back(t);
    }
}

// True means done with, whether applied or dropped. False means try again next frame, so a
// refusing branch must return before it changes any state.
bool InputSystem::Apply(const InputEvent& e) {
    switch (e.type) {
        case InputEventType::PointerDown: {
            int i = FindTouch(e.id);
            if (i >= 0) {
                if (m_TouchChanged[i]) return false;
                // A second down for a finger we know: treat it as a move.
                InputEvent move = e;
                move.type = InputEventType::PointerMove;
                return Apply(move);
            }
            // The later moves and release of a dropped finger find no touch and are dropped too.
            if (m_TouchCount >= Input::k_MaxTouches) return true;  // dropped
            Touch& t = m_Touches[m_TouchCount];
            t.fingerId = e.id;
            t.position = e.position;
            t.deltaPosition = {0.0f, 0.0f};
            t.phase = TouchPhase::Began;
            // Decided once, where the touch begins; it keeps the mark even if dragged off the
            // control.
            t.onUI = pointerOnUI && pointerOnUI(e.position);
            m_TouchChanged[m_TouchCount] = true;
            ++m_TouchCount;
            return true;
        }
        case InputEventType::PointerMove: {
            int i = FindTouch(e.id);
            if (i < 0) return true;
            // A move in the frame the touch began waits, so Began shows the starting point. Down
            // at x 10 and a move to 30 give Began at 10, then Moved with a delta of 20.
            if (m_TouchChanged[i]) return false;
            Touch& t = m_Touches[i];
            if (e.position != t.position) {
                // Moves within a frame add up: 10 to 15 to 22 gives a delta of 12.
                t.deltaPosition += e.position - t.position;
                t.position = e.position;
                t.phase = TouchPhase::Moved;
            }
            return true;
        }
        case InputEventType::PointerUp:
        case InputEventType::PointerCancel: {
            int i = FindTouch(e.id);
            if (i < 0) return true;
            // A tap that starts and ends within one frame is spread over two, so its Began phase
            // is seen.
            if (m_TouchChanged[i]) return false;
            Touch& t = m_Touches[i];
            if (e.type == InputEventType::PointerUp) {
                t.deltaPosition += e.position - t.position;
                t.position = e.position;
                t.phase = TouchPhase::Ended;
            } else {
                t.phase = TouchPhase::Canceled;  // where it was last seen
            }
            m_TouchChanged[i] = true;
            return true;
        }
        case InputEventType::CursorMove:
            if (m_TouchCount == 0) m_MousePosition = e.position;
            return true;
        case InputEventType::MouseButtonDown: {
            int b = e.id;
            // Button 0 is refused here because BeginFrame derives it from the touches.
            if (b < 1 || b > 2) return true;
            // Down and up of one button are never both reported in a frame; the later one waits.
            if (m_MouseUp[b]) return false;
            if (!m_MouseHeld[b]) {
                m_MouseHeld[b] = true;
                m_MouseDown[b] = true;
            }
            return true;
        }
        case InputEventType::MouseButtonUp: {
            int b = e.id;
            if (b < 1 || b > 2) return true;
            if (m_MouseDown[b]) return false;
            if (m_MouseHeld[b]) {
                m_MouseHeld[b] = false;
                m_MouseUp[b] = true;
            }
            return true;
        }
        case InputEventType::KeyDown: {
            int k = Index(e.key);
            if (k == 0) return true;
            if (m_KeyUp[k]) return false;
            // Only a change from released to held makes an edge, so a repeated down is consumed
            // without one.
            if (!m_KeyHeld[k]) {
                m_KeyHeld[k] = true;
                m_KeyDown[k] = true;
            }
            return true;
        }
        case InputEventType::KeyUp: {
            int k = Index(e.key);
            if (k == 0) return true;
            if (m_KeyDown[k]) return false;
            if (m_KeyHeld[k]) {
                m_KeyHeld[k] = false;
                m_KeyUp[k] = true;
            }
            return true;
        }
        case InputEventType::KeyRepeat:
        case InputEventType::TextReplace:
            return true;  // typing only (RecordTyping)
        case InputEventType::Char:
            AppendUtf8(m_Text, static_cast<unsigned>(e.id));
            return true;
        case InputEventType::Scroll:
            // Several scroll events in a frame add up; position carries the amount scrolled.
            m_Scroll += e.position;
            return true;
    }
    return true;
}

bool InputSystem::AnyKey() const {
    // Starts at 1 because slot 0 means no key. Touches count through m_MouseHeld[0].
    for (int i = 1; i < k_KeyCount; ++i)
        if (m_KeyHeld[i]) return true;
    for (int i = 1; i < k_PadButtonCount; ++i)
        if (m_Pad.buttons[i]) return true;
    return m_MouseHeld[0] || m_MouseHeld[1] || m_MouseHeld[2];
}

bool InputSystem::AnyKeyDown() const {
    for (int i = 1; i < k_KeyCount; ++i)
        if (m_KeyDown[i]) return true;
    for (int i = 1; i < k_PadButtonCount; ++i)
        if (PadDown(static_cast<PadButton>(i))) return true;
    return m_MouseDown[0] || m_MouseDown[1] || m_MouseDown[2];
}

// The pointer is good only until SetButton adds a new name, which may move the vector's entries.
// FindAxis has the same limit with SetAxis.
const InputSystem::ButtonBinding* InputSystem::FindButton(std::string_view name) const {
    for (const ButtonBinding& b : m_Buttons)
        if (b.name == name) return &b;
    return nullptr;
}

InputSystem::AxisBinding* InputSystem::FindAxis(std::string_view name) {
    for (AxisBinding& a : m_Axes)
        if (a.name == name) return &a;
    return nullptr;
}

void InputSystem::SetButton(std::string_view name, std::initializer_list<Key> keys,
                            std::initializer_list<PadButton> pads) {
    SetButton(name, std::vector<Key>(keys), std::vector<PadButton>(pads));
}

void InputSystem::SetButton(std::string_view name, const std::vector<Key>& keys,
                            const std::vector<PadButton>& pads) {
    ButtonBinding* b = nullptr;
    for (ButtonBinding& existing : m_Buttons)
        if (existing.name == name) b = &existing;
    if (!b) {
        m_Buttons.emplace_back();
        b = &m_Buttons.back();
        b->name = std::string(name);
    }
    // Both lists are replaced, so leaving out the pads clears those bound before.
    Fill(b->keys, keys);
    Fill(b->pads, pads);
}

void InputSystem::SetAxis(std::string_view name, std::initializer_list<Key> positive,
                          std::initializer_list<Key> negative,
                          std::initializer_list<PadButton> positivePads,
                          std::initializer_list<PadButton> negativePads) {
    // Rebinding a known axis keeps its eased value, which then moves on from where it was.
    AxisBinding* a = FindAxis(name);
    if (!a) {
        m_Axes.emplace_back();
        a = &m_Axes.back();
        a->name = std::string(name);
    }
    Fill(a->positive, positive);
    Fill(a->negative, negative);
    Fill(a->positivePads, positivePads);
    Fill(a->negativePads, negativePads);
}

// Gives -1, 0 or 1. Two keys for the same direction count once, and opposite directions cancel to
// 0.
float InputSystem::AxisRaw(const AxisBinding& a) const {
    auto any = [&](const auto& keys, const auto& pads) {
        for (Key k : keys)
            if (k != Key::None && KeyHeld(k)) return true;
        for (PadButton p : pads)
            if (p != PadButton::None && PadHeld(p)) return true;
        return false;
    };
    float v = 0.0f;
    if (any(a.positive, a.positivePads)) v += 1.0f;
    if (any(a.negative, a.negativePads)) v -= 1.0f;
    return v;
}

}  // namespace qmx
