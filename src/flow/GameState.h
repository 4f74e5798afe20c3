#pragma once
// "Game": the run. Entering begins the track, leaving tears it down. The on-screen display
// shows the score, the distance and the fruit; `Pause` (the button, the pause key, the back
// key) stops game time, the world and the runner's controls, hides the display and opens the
// pause menu ("Resume" counts 3, 2, 1 on the display, then puts back what was moving; "Quit"
// goes back to the loadout). Losing the application's focus (a hidden browser
// tab too) pauses; coming back does not resume.
// When the last life is lost the death sequence plays ("Dead", the knock-out effect, the
// track stops) and two seconds of game time later "GameOver" takes over.
// On the profile's first run the track's coach gives its lessons, shown on the display's
// "Coach" card.
// Every frame it has the runner tick its power-ups, shows one icon with a time bar for each
// active one under the screen's "Powerups" zone (an icon goes with its power-up), and shows
// the reserve power-up on the "UsePowerup" button (which uses it). Everything it shows comes
// from the run record and the runner's lists; it keeps no run state of its own.
// The run's rules (`currentModifier`, a plain Modifier unless the loadout chose one) act
// before the track begins, at the end of every frame up to the one the death sequence starts,
// and when that sequence is over, where they may take the run back to the loadout instead of
// the results.
#include <array>
#include <memory>
#include <vector>

#include "flow/AState.h"
#include "flow/ReplayView.h"
#include "flow/StateScreen.h"
#include "missions/Modifier.h"
#include "platform/audio/AudioClip.h"
#include "platform/data/ComponentType.h"
#include "platform/data/TemplateRef.h"
#include "platform/ui/Image.h"
#include "run/Replay.h"
#include "run/RunRules.h"
#include "run/RunSession.h"
#include "track/TrackManager.h"

namespace qmx {

class Consumable;
class PowerupIcon;

class GameState : public AState, public RunSession {
    QMX_COMPONENT(GameState)
public:
    // The scene's track manager (it stays inactive between runs).
    Ref<TrackManager> trackManager;
    StateScreen hud;
    StateScreen pauseMenu;
    // Copied once per active power-up under the screen's "Powerups" zone; has a PowerupIcon.
    TemplateRef powerupIconTemplate;
    AudioClipPtr gameTheme;  // stem 0 of the music during runs

    static void DeclareSettings(Settings<GameState>& s) {
        s.Field("trackManager", &GameState::trackManager)
            .Field("hud", &GameState::hud)
            .Field("pauseMenu", &GameState::pauseMenu)
            .Field("powerupIconTemplate", &GameState::powerupIconTemplate)
            .Field("gameTheme", &GameState::gameTheme);
    }

    void Enter(AState* from) override;
    void Exit(AState* to) override;
    void Tick() override;
    std::string GetName() const override { return "Game"; }

    void Pause();
    void Resume();
    // The reserve power-up, as its button or key uses it.
    void UsePowerup();
    // One of the run screen's actions played from the tape.
    void ActFromTape(RunAction action);
    void QuitToLoadout() override;
    bool IsPaused() const { return m_Paused; }
    // Counting 3, 2, 1 after a pause, the world still.
    bool IsResuming() const { return m_ResumeIn >= 0.0f; }
    // The death sequence has started: the state no longer ticks.
    bool IsFinished() const { return m_Finished; }
    // The icons of the active power-ups, in the order they appeared.
    const std::vector<Ref<PowerupIcon>>& powerupIcons() const { return m_PowerupIcons; }

    // The rules of the runs entered from now on (never null), and their label on the loadout.
    std::shared_ptr<Modifier> currentModifier = std::make_shared<Modifier>();
    std::string ruleLabel = "Normal";

    // --- what the rules may see and change (RunSession)
    const RunState& record() const override;
    void SetTrackSeed(int32_t seed) override;
    void SetLives(int32_t lives) override;

protected:
    void OnApplicationPause(bool paused) override;
    // A run cut short by quitting the game is kept as it stands.
    void OnApplicationQuit() override;

private:
    TrackManager* Track() const;
    void UpdateUI(const TrackManager& track);
    void UpdateCountdown(float timeToStart);
    void UpdateCoach(int lesson);
    void SyncPowerupIcons(const CharacterInputController& controller);
    void LayOutIcons();
    void UpdateInventory(CharacterInputController* controller);
    Routine WaitForGameOver();
    // Stops game time, the world and the runner's controls; false when it cannot now.
    bool StopWorld();
    // The run so far, with what it came to, as the last replay (and the best of its seed).
    void KeepReplay();

    bool m_Running = false;
    bool m_Paused = false;
    bool m_Finished = false;
    bool m_WasMoving = false;  // the world moved when the game was paused
    static constexpr float k_ResumeSeconds = 3.0f;
    float m_ResumeIn = -1.0f;  // the count after a pause (game seconds left; < 0: none)
    int m_ShownScore = -1;
    int m_ShownDistance = -1;
    int m_ShownCoins = -1;
    int m_ShownLives = -1;
    int m_ShownPremium = -1;
    int m_ShownMultiplier = -1;
    int m_ShownCountdown = -1;
    Ref<Entity> m_Countdown;  // found once per run, not by path every frame
    Ref<Entity> m_Coach;      // the first run's lesson card
    int m_ShownLesson = -1;
    static inline bool s_TouchSeen = false;  // the player plays by touch: no keys to name
    static constexpr int k_MaxLives = RunRules::k_StartingLives;
    std::array<Ref<UIImage>, k_MaxLives> m_LifeHearts;
    std::vector<Ref<PowerupIcon>> m_PowerupIcons;
    Ref<Entity> m_PowerupZone;
    Ref<Entity> m_InventoryButton;  // the parent of the reserve icon
    Ref<UIImage> m_InventoryIcon;
    ReplayView m_ReplayView;
};

}  // namespace qmx
