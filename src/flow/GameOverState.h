#pragma once
// "GameOver": the results after a run. The screen shows the score, what the run brought
// (distance, fruit, gems), the best score before it ("New best!" when the run beats it), and
// a short high-score board
// whose run row holds the name field (prefilled with the last name typed); "Best runs" opens
// the full board over it. Leaving it ("Run again", "Loadout") credits the run's fruit and
// premium to the profile, records the score under the typed name ("Player" when it is empty),
// reports "game_over" with the fatal hit, saves once, and tears the run's world down. A run
// that is a second chance is credited as soon as its results show. Quitting the application,
// or its pause (a phone swiping the game away), while the results show credits and records
// the run the same way, once (and no second chance follows).
// "Second chance" is offered once per run, while a rewarded advert is ready and the run has
// not had one: watched to the end, the same run goes on with one life and nothing is credited
// yet; skipped, nothing is given and the offer goes. The mission panel opens when a mission is
// complete; "Store" opens the store over the results.
#include "flow/AState.h"
#include "flow/StateScreen.h"
#include "missions/RankedRun.h"
#include "platform/audio/AudioClip.h"
#include "platform/data/ComponentMacro.h"
#include "platform/services/Advertisement.h"
#include "track/TrackManager.h"

namespace qmx {

class InputField;
class Leaderboard;
class MissionUI;

class GameOverState : public AState {
    QMX_COMPONENT(GameOverState)
public:
    Ref<TrackManager> trackManager;  // the scene's one when not set
    StateScreen screen;
    AudioClipPtr gameOverTheme;  // stem 0 of the music while this screen shows
    // The boards, found under the screen ("Panel/MiniBoard", "FullBoard/Card/Board") when not set.
    Ref<Leaderboard> miniLeaderboard;
    Ref<Leaderboard> fullLeaderboard;
    // The mission panel, found at "MissionPopup" when not set.
    Ref<MissionUI> missionPopup;
    // The second-chance offer and the button whose label reads "Loading..." while the advert
    // is asked for; found at "Panel/Second chance" when not set (one entity may be both).
    Ref<Entity> addButton;
    Ref<Entity> adsButton;

    static void DeclareSettings(Settings<GameOverState>& s);

    void Enter(AState* from) override;
    void Exit(AState* to) override;
    void Tick() override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;
    std::string GetName() const override { return "GameOver"; }

    // Bound to the screen's buttons.
    void RunAgain();
    void GoToLoadout();
    void WatchReplay();
    void OpenLeaderboard();
    void CloseLeaderboard();
    void GoToStore();
    void ShowRewardedAd();
    // The second chance: the same run goes on with one life.
    void BackToRun();
    void HandleShowResult(ShowResult result);

private:
    TrackManager* Track() const;
    InputField* NameField() const;
    void CreditCoins();
    void RecordRun();
    void FinishRun();

    void FindControls();
    void ShowSummary();

    // A ranked run goes to the world board once it is over for good (not while a second
    // chance is offered); the "World" line follows it.
    void SubmitRanked();
    void ShowWorldLine();
    std::shared_ptr<RankedRun> m_Ranked;
    bool m_Submitted = false;
    std::string m_WorldLine;

    bool m_CoinCredited = false;
    bool m_RunRecorded = false;
    bool m_Showing = false;
    bool m_AdPending = false;
};

}  // namespace qmx
