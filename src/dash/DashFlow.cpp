/*
 * Keeps the run in one of four phases and holds the world at time scale 0 in all but Playing.
 * Start shows the waiting card, Update turns input or an elapsed countdown into the next phase,
 * and Pause and Resume do nothing unless called from the phase they expect. Show then matches the
 * cards to the phase. Two statics let other code ask about the hold without a reference to the
 * component.
 */
#include "dash/DashFlow.h"

#include <cmath>
#include <string>

#include "dash/DashInput.h"
#include "dash/HitObstacles.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/data/ComponentType.h"
#include "platform/host/AppHooks.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UISystem.h"

namespace qmx::dash {

QMX_REGISTER_COMPONENT(DashFlow)

void DashFlow::DeclareSettings(Settings<DashFlow>& s) {
    s.Field("startCard", &DashFlow::startCard)
        .Field("pauseCard", &DashFlow::pauseCard)
        .Field("countdown", &DashFlow::countdown)
        .Field("countdownSeconds", &DashFlow::countdownSeconds);
}

namespace {
const AppHooks::Registrar s_Methods([] {
    UIMethods::Register<DashFlow>("DashFlow.Resume",
                                  [](DashFlow& f, const UIValue&) { f.Resume(); });
});
}  // namespace

// The frame of release counts as held too: the phase is already Playing then, and the same tap or
// key press could otherwise make the hero jump. With no DashFlow alive the first test is false.
bool DashFlow::HoldsInput() {
    return (s_Current && s_Current->m_Phase != Phase::Playing) ||
           s_ReleasedFrame == Time::frameCount;
}

bool DashFlow::Waiting() {
    return s_Current && s_Current->m_Phase == Phase::Waiting;
}

void DashFlow::Awake() {
    // Held from the very first frame: nothing moves before the first tap.
    s_Current = this;
    m_Phase = Phase::Waiting;
    Time::timeScale = 0.0f;
}

// Sets the hold again because OnDestroy of another instance, if it ran after this one's Awake,
// would have put the time scale back to 1.
void DashFlow::Start() {
    s_Current = this;
    if (Entity* hero = Engine::Current().FindWithTag("Player"))
        m_Hit = hero->GetComponent<HitObstacles>();
    m_Phase = Phase::Waiting;
    Time::timeScale = 0.0f;
    Show();
}

void DashFlow::OnDestroy() {
    if (s_Current == this) s_Current = nullptr;
    // Leaving the mode from a held moment (the pause card's "Menu") gives time back.
    Time::timeScale = 1.0f;
    AudioListener::pause = false;
}

void DashFlow::Pause() {
    if (m_Phase != Phase::Playing) return;
    if (HitObstacles* hit = m_Hit.Get(); hit && hit->gameOver) return;
    m_Phase = Phase::Paused;
    m_PausedFrame = Time::frameCount;
    Time::timeScale = 0.0f;
    AudioListener::pause = true;
    Show();
}

// The time scale stays at the 0 set by Pause until the countdown ends, while sound returns at
// once. A second call during the countdown is ignored, so it can't restart it.
void DashFlow::Resume() {
    if (m_Phase != Phase::Paused) return;
    m_Phase = Phase::CountingDown;
    m_Left = countdownSeconds;
    AudioListener::pause = false;
    Show();
}

void DashFlow::Update() {
    UISystem* ui = UISystem::Get();
    // The back key, unless the UI has a use for it (a card's own cancel button).
    const bool back = Input::GetButtonDown("UICancel") && !(ui && ui->WantsEscape());
    switch (m_Phase) {
        case Phase::Waiting: {
            DashControls in = DashInput::Read();
            if (in.tapped || Input::GetButtonDown("Jump")) {
                m_Phase = Phase::Playing;
                s_ReleasedFrame = Time::frameCount;
                Time::timeScale = 1.0f;
                Show();
            }
            break;
        }
        case Phase::Playing:
            // A pad pulled out mid-run may have been the only way to play: hold the run.
            if (back || Input::GetButtonDown("Pause") || Input::GamepadDisconnected()) Pause();
            break;
        case Phase::Paused:
            // Not the key press that paused: the next one resumes.
            if (back && m_PausedFrame != Time::frameCount) Resume();
            break;
        case Phase::CountingDown:
            // Unscaled time, since the scaled delta is 0 while the world is held and the countdown
            // would not end.
            m_Left -= Time::unscaledDeltaTime;
            if (m_Left <= 0.0f) {
                m_Phase = Phase::Playing;
                s_ReleasedFrame = Time::frameCount;
                Time::timeScale = 1.0f;
            }
            Show();
            break;
    }
}

void DashFlow::Show() {
    if (Entity* e = startCard.Get()) e->SetActive(m_Phase == Phase::Waiting);
    if (Entity* e = pauseCard.Get()) e->SetActive(m_Phase == Phase::Paused);
    Entity* c = countdown.Get();
    if (!c) return;
    c->SetActive(m_Phase == Phase::CountingDown);
    // Rounding up shows 3 for 2.4 seconds left and 1 for 0.3. The text is rebuilt only when the
    // digit differs from m_Shown.
    int digit = static_cast<int>(std::ceil(m_Left));
    if (m_Phase == Phase::CountingDown && digit != m_Shown)
        if (Text* t = c->GetComponent<Text>()) t->text = std::to_string(m_Shown = digit);
}

}  // namespace qmx::dash
