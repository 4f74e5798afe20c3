#pragma once
// The run's moments around the play: it waits for a first tap (or the jump key) with the
// world still and "Tap to start" on screen; the back key (Escape, a phone's back button, a
// pad's B), the pause key (P, a pad's Start) or a pad pulled out pauses a run in play, with
// "Resume" and "Menu"; resuming counts down 3, 2, 1 with the world still,
// then play goes on. A run that has ended (the restart panel) is not paused. The world is held
// by the time scale, so everything that moves with game time holds with it.
#include "platform/data/ComponentMacro.h"

namespace qmx::dash {

class HitObstacles;

class DashFlow : public Component {
    QMX_COMPONENT(DashFlow)
    Ref<Entity> startCard;  // "Tap to start"
    Ref<Entity> pauseCard;  // "Paused", with "Resume" and "Menu"
    Ref<Entity> countdown;  // a Text showing 3, 2, 1
    float countdownSeconds = 3.0f;

    enum class Phase { Waiting, Playing, Paused, CountingDown };
    Phase phase() const { return m_Phase; }
    // Whether the hero should take no input this frame: the world is held, or the tap that
    // started (or the key that resumed) the run was this frame.
    static bool HoldsInput();
    static bool Waiting();

    void Pause();
    void Resume();  // starts the countdown

    static void DeclareSettings(Settings<DashFlow>& s);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Show();
    Phase m_Phase = Phase::Waiting;
    float m_Left = 0.0f;
    int m_Shown = -1;
    int m_PausedFrame = -1;
    Ref<HitObstacles> m_Hit;
    static inline DashFlow* s_Current = nullptr;
    static inline int s_ReleasedFrame = -1;
};

}  // namespace qmx::dash
