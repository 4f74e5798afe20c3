#pragma once
// "GameOver": the results after a run. The screen shows the score and a short high-score board
// whose run row holds the name field (prefilled with the last name typed); "Best runs" opens
// the full board over it. Leaving it ("Run again", "Loadout") credits the run's fruit and
// premium to the profile, records the score under the typed name ("Player" when it is empty),
// reports "game_over" with the fatal hit, saves, and tears the run's world down. A run that
// is a second chance is credited as soon as its results show.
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
    void FinishRun();

    bool m_CoinCredited = false;
};

}  // namespace qmx
