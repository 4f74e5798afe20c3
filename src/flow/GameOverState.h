#pragma once
// "GameOver": the results after a run. The screen shows the score and a short high-score board
// whose run row holds the name field (prefilled with the last name typed); "Best runs" opens
// the full board over it. Leaving it ("Run again", "Loadout") credits the run's fruit and
// premium to the profile, records the score under the typed name ("Player" when it is empty),
// reports "game_over" with the fatal hit, saves once, and tears the run's world down. A run
// that is a second chance is credited as soon as its results show. Quitting the application,
// or its pause (a phone swiping the game away), while the results show credits and records
// the run the same way, once.
// The second-chance advert and the store come with their screens.
#include "flow/AState.h"
#include "flow/StateScreen.h"
#include "platform/audio/AudioClip.h"
#include "platform/data/ComponentMacro.h"
#include "track/TrackManager.h"

namespace qmx {

class InputField;
class Leaderboard;

class GameOverState : public AState {
    QMX_COMPONENT(GameOverState)
public:
    Ref<TrackManager> trackManager;  // the scene's one when not set
    StateScreen screen;
    AudioClipPtr gameOverTheme;  // stem 0 of the music while this screen shows
    // The boards, found under the screen ("Panel/MiniBoard", "FullBoard/Board") when not set.
    Ref<Leaderboard> miniLeaderboard;
    Ref<Leaderboard> fullLeaderboard;

    static void DeclareSettings(Settings<GameOverState>& s);

    void Enter(AState* from) override;
    void Exit(AState* to) override;
    void Tick() override {}
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;
    std::string GetName() const override { return "GameOver"; }

    // Bound to the screen's buttons.
    void RunAgain();
    void GoToLoadout();
    void OpenLeaderboard();
    void CloseLeaderboard();

private:
    TrackManager* Track() const;
    InputField* NameField() const;
    void CreditCoins();
    void RecordRun();
    void FinishRun();

    bool m_CoinCredited = false;
    bool m_RunRecorded = false;
    bool m_Showing = false;
};

}  // namespace qmx
