/*
 * Turns gestures and key presses into input events with a countdown in frames, which Poll hands to
 * the queue once it has run out. Taps, swipes and keys all go through Push into one list, so those
 * scheduled together overlap rather than wait for one another.
 */
#include "platform/input/VirtualInput.h"

#include "platform/core/Screen.h"

namespace qmx {
namespace {
// Fingers of made-up gestures never clash with the mouse (0) or browser touches.
constexpr int k_FirstFinger = 100;
// Ids run from 100 to 999 and then start again at 100.
constexpr int k_FingerRange = 900;
}  // namespace

int VirtualInput::NextFingerId() {
    int id = k_FirstFinger + m_NextFinger;
    m_NextFinger = (m_NextFinger + 1) % k_FingerRange;
    return id;
}

glm::vec2 VirtualInput::ScreenCentre() {
    return {static_cast<float>(Screen::width) * 0.5f, static_cast<float>(Screen::height) * 0.5f};
}

void VirtualInput::Push(const InputEvent& e, int frames) {
    m_Scheduled.push_back({frames, e});
}

void VirtualInput::Tap(glm::vec2 p) {
    int id = NextFingerId();
    Push({InputEventType::PointerDown, id, Key::None, p}, 0);
    Push({InputEventType::PointerUp, id, Key::None, p}, 1);
}

void VirtualInput::Swipe(glm::vec2 direction, float pixels, glm::vec2 from) {
    int id = NextFingerId();
    // Normalizing a zero vector would divide by zero, so a swipe without a direction stays at its
    // starting point.
    glm::vec2 d =
        glm::length(direction) > 0.0f ? glm::normalize(direction) * pixels : glm::vec2(0.0f);
    Push({InputEventType::PointerDown, id, Key::None, from}, 0);
    Push({InputEventType::PointerMove, id, Key::None, from + d * 0.5f}, 1);
    Push({InputEventType::PointerUp, id, Key::None, from + d}, 2);
}

void VirtualInput::Swipe(glm::vec2 direction, float pixels) {
    Swipe(direction, pixels, ScreenCentre());
}

void VirtualInput::PressKey(Key key) {
    HoldKey(key, 1);
}

void VirtualInput::TypeKey(Key key) {
    PressKey(key);
    int k = static_cast<int>(key);
    unsigned c = 0;
    // Relies on A to Z, and the digits below, being consecutive in the enum: Key::C is 3, so 'a' +
    // (3 - 1) gives 'c'.
    if (key >= Key::A && key <= Key::Z)
        c = 'a' + static_cast<unsigned>(k - static_cast<int>(Key::A));
    if (key >= Key::Num0 && key <= Key::Num9)
        c = '0' + static_cast<unsigned>(k - static_cast<int>(Key::Num0));
    if (key == Key::Space) c = ' ';
    if (c) Push({InputEventType::Char, static_cast<int>(c), Key::None, {}}, 0);
}

void VirtualInput::HoldKey(Key key, int frames) {
    // At least one frame keeps the release out of the poll that delivers the press.
    if (frames < 1) frames = 1;
    Push({InputEventType::KeyDown, 0, key, {}}, 0);
    Push({InputEventType::KeyUp, 0, key, {}}, frames);
}

void VirtualInput::Poll(InputQueue& queue) {
    size_t kept = 0;
    // Events still waiting are moved down in place, which preserves their order. HoldKey(k, 3)
    // sends its KeyDown on the first poll and its KeyUp on the fourth.
    for (size_t i = 0; i < m_Scheduled.size(); ++i) {
        Scheduled s = m_Scheduled[i];
        if (s.frames <= 0) {
            queue.Push(s.event);
            continue;
        }
        --s.frames;
        m_Scheduled[kept++] = s;
    }
    m_Scheduled.resize(kept);
}

}  // namespace qmx
