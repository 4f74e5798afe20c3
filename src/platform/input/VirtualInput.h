#pragma once
// Input that code makes up: the bot (--autoplay) and scripted input (--input) drive the game
// through it, exactly as a player's fingers and keys would. Gestures are scheduled frame by
// frame and reach the game at the next BeginFrame (the frame after a call made inside one).
//
//   Tap(p)             touch Began at p, Ended at p the frame after
//   Swipe(dir, px, p)  over 3 frames: Began at p, Moved to p + dir*px/2, Ended at p + dir*px
//   PressKey(k)        down, up the frame after
//   HoldKey(k, n)      down for n frames, then up
//   TypeKey(k)         PressKey, with the typed character for a letter, digit or space
#include <glm/glm.hpp>
#include <vector>

#include "platform/input/InputEvent.h"
#include "platform/input/InputSystem.h"

namespace qmx {

class VirtualInput : public InputProvider {
public:
    VirtualInput() { m_Scheduled.reserve(64); }

    void Tap(glm::vec2 position);
    void Swipe(glm::vec2 direction, float pixels, glm::vec2 from);
    void Swipe(glm::vec2 direction, float pixels);  // from the screen centre
    void PressKey(Key key);
    // PressKey, and the character a keyboard types with it (letters lower case, digits,
    // space), so a focused field receives it.
    void TypeKey(Key key);
    void HoldKey(Key key, int frames);
    // Raw events, delivered at the next BeginFrame (plus `frames` more).
    void Push(const InputEvent& e, int frames = 0);
    // Gestures still to deliver.
    bool Busy() const { return !m_Scheduled.empty(); }
    static glm::vec2 ScreenCentre();

    void Poll(InputQueue& queue) override;

private:
    int NextFingerId();
    struct Scheduled {
        int frames;  // frames to wait before delivery
        InputEvent event;
    };
    std::vector<Scheduled> m_Scheduled;
    int m_NextFinger = 0;
};

}  // namespace qmx
