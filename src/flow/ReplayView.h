#pragma once
// What the run view adds for replays and seed codes, built in code under the display's root:
// the code of the run's seed (always, small, so a player can pass the track on), and while a
// replay is watched a "Replay" badge, the speed control (1x, 2x, 4x: the game's steps per
// display frame) and "Close". Removed again when the run screen is left.
#include <functional>

#include "platform/core/Entity.h"
#include "platform/core/Ref.h"

namespace qmx {

class ReplayView {
public:
    // Builds the additions under `hud` (the code of `seed`; the replay's controls when
    // watching, with `onClose` for "Close").
    void Show(Entity* hud, int32_t seed, bool watching, std::function<void()> onClose);
    void Hide();
    // "Replay over" on the badge once the watched run has ended.
    void Update(bool over);
    // A "Watch replay" button in the top right corner of `screen` (once: it is kept there).
    static void AddWatchButton(Entity* screen, std::function<void()> onClick);

private:
    Ref<Entity> m_Root;
    Ref<Entity> m_Badge;
    Ref<Entity> m_Speed;
    bool m_ShownOver = false;
};

}  // namespace qmx
