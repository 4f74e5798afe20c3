#include "flow/GameOverState.h"

#include "character/CharacterInputController.h"
#include "character/RunTape.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/Leaderboard.h"
#include "flow/MissionUI.h"
#include "flow/MusicPlayer.h"
#include "flow/ReplayPlayer.h"
#include "flow/ReplayView.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Saturate.h"
#include "platform/data/ComponentType.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "profile/AssistMarks.h"
#include "profile/OnlineSharing.h"
#include "profile/PlayerData.h"
#include "profile/PlayerOptions.h"
#include "run/ReplayCodec.h"
#include "services/BoardClient.h"
#include "services/GameAnalytics.h"
#include "track/ReplayFiles.h"

namespace qmx {

QMX_REGISTER_COMPONENT(GameOverState)

void GameOverState::DeclareSettings(Settings<GameOverState>& s) {
    s.Field("trackManager", &GameOverState::trackManager)
        .Field("screen", &GameOverState::screen)
        .Field("gameOverTheme", &GameOverState::gameOverTheme)
        .Field("miniLeaderboard", &GameOverState::miniLeaderboard)
        .Field("fullLeaderboard", &GameOverState::fullLeaderboard)
        .Field("missionPopup", &GameOverState::missionPopup)
        .Field("addButton", &GameOverState::addButton)
        .Field("adsButton", &GameOverState::adsButton);
}

namespace {
PlayerData& Profile() {
    return PlayerData::Get();
}
}  // namespace

TrackManager* GameOverState::Track() const {
    TrackManager* track = trackManager.Get();
    return track ? track : TrackManager::instance();
}

namespace {
Leaderboard* BoardAt(Ref<Leaderboard>& board, const StateScreen& screen, const char* path) {
    if (!board)
        if (Entity* root = screen.root.Get())
            if (Entity* e = root->FindChild(path)) board = e->GetComponent<Leaderboard>();
    return board.Get();
}
HighscoreUI* PlayerRow(Leaderboard* board) {
    return board ? board->playerEntry.Get() : nullptr;
}
void SetText(Ref<Text>& t, const std::string& value) {
    if (Text* text = t.Get()) text->text = value;
}
}  // namespace

// The name the run is recorded under: the field on the short board's run row.
InputField* GameOverState::NameField() const {
    HighscoreUI* row = PlayerRow(miniLeaderboard.Get());
    return row ? row->inputName.Get() : nullptr;
}

namespace {
const char* const k_Placement = "rewardedVideo";
const char* const k_OfferPath = "Panel/Second chance";
const char* const k_OfferLabel = "Second chance";
const char* const k_StoreScene = "Qmx_Store";

void SetLabel(Entity* button, const std::string& value) {
    if (!button) return;
    if (Text* t = button->GetComponentInChildren<Text>(true)) t->text = value;
}
}  // namespace

// Controls that are optional on a screen: found once by path, quietly absent otherwise.
void GameOverState::FindControls() {
    Entity* root = screen.root.Get();
    if (!root) return;
    if (!addButton) addButton = root->FindChild(k_OfferPath);
    if (!adsButton) adsButton = addButton;
    if (!missionPopup)
        if (Entity* e = root->FindChild("MissionPopup"))
            missionPopup = e->GetComponent<MissionUI>();
    if (root->FindChild(k_OfferPath)) screen.Wire(k_OfferPath, [this] { ShowRewardedAd(); });
    if (root->FindChild("Panel/Store")) screen.Wire("Panel/Store", [this] { GoToStore(); });
}

void GameOverState::Enter(AState* from) {
    m_AdPending = false;
    if (auto* game = dynamic_cast<GameState*>(from))
        m_Ranked = std::dynamic_pointer_cast<RankedRun>(game->currentModifier);
    m_Submitted = false;
    m_WorldLine.clear();
    screen.Show(true);
    MusicPlayer::PlayTheme(gameOverTheme, *this);
    screen.Wire("Panel/Run again", [this] { RunAgain(); });
    screen.Wire("Panel/Loadout", [this] { GoToLoadout(); });
    screen.Wire("Panel/Leaderboard", [this] { OpenLeaderboard(); });
    screen.Wire("FullBoard/Card/Close", [this] { CloseLeaderboard(); });
    ReplayView::AddWatchButton(screen.root.Get(), [this] { WatchReplay(); });
    FindControls();
    CloseLeaderboard();
    TrackManager* track = Track();
    const std::string score = std::to_string(track ? track->score() : 0);
    if (Text* t = screen.FindText("Panel/Score")) t->text = score;
    Leaderboard* mini = BoardAt(miniLeaderboard, screen, "Panel/MiniBoard");
    // "Watch" on a row of the full board: its run plays from the loadout, as "Watch replay".
    if (Leaderboard* full = BoardAt(fullLeaderboard, screen, "FullBoard/Card/Board"))
        full->onWatch = [this] { GoToLoadout(); };
    if (HighscoreUI* row = PlayerRow(mini)) SetText(row->score, score);
    ShowSummary();
    if (InputField* name = NameField()) name->SetText(Profile().previousName);
    if (mini) {
        mini->playerAssisted = track && track->run().assisted;
        mini->Populate();
    }
    if (MissionUI* missions = missionPopup.Get()) {
        if (PlayerData::Get().AnyMissionComplete())
            missions->Open();
        else
            missions->GetEntity()->SetActive(false);
    }
    if (Entity* ads = adsButton.Get()) ads->SetActive(false);
    m_CoinCredited = false;
    m_RunRecorded = false;
    m_Showing = true;
    const bool rerun = track && track->isRerun();
    if (rerun) {
        CreditCoins();
        Profile().Save();
    }
    // One second chance a run: a run that already had it is offered none.
    if (!rerun && Advertisement::IsReady(k_Placement))
        if (Entity* offer = addButton.Get()) {
            SetLabel(offer, k_OfferLabel);
            offer->SetActive(true);
            GameAnalytics::AdOffer();
        }
    // Offered a second chance, the run may go on: it is sent once it is over for good.
    Entity* offer = addButton.Get();
    if (!offer || !offer->ActiveSelf()) SubmitRanked();
    ShowWorldLine();
}

void GameOverState::Tick() {
    if (m_Showing) ShowWorldLine();
}

void GameOverState::SubmitRanked() {
    BoardClient* client = BoardClient::Get();
    if (m_Submitted || !m_Ranked || !m_Ranked->bound() || !client || RunTape::playing() ||
        !OnlineSharing::Sharing())
        return;
    m_Submitted = true;
    // The tape carries the ticket already: it went in before the run's seal.
    const Replay& tape = RunTape::tape();
    InputField* field = NameField();
    std::string name = field && !field->text.empty() ? field->text : Profile().previousName;
    if (name.empty()) name = "Player";
    client->Submit(name, ReplayCodec::Encode(tape), m_Ranked->ticket().board);
}

// The board's word on the run in place of the best line, as it comes.
void GameOverState::ShowWorldLine() {
    BoardClient* client = BoardClient::Get();
    std::string line = m_Submitted && client ? client->line() : std::string();
    Entity* offer = addButton.Get();
    if (!m_Submitted && client && m_Ranked && m_Ranked->bound() && offer && offer->ActiveSelf())
        line = "Sent to the world board once this run is over.";
    if (line == m_WorldLine) return;
    m_WorldLine = line;
    if (Entity* root = screen.root.Get()) {
        if (Entity* world = root->FindChild("Panel/World")) {
            world->SetActive(!line.empty());
            if (Text* t = world->GetComponentInChildren<Text>(true)) t->text = line;
        }
        if (Entity* best = root->FindChild("Panel/Best")) best->SetActive(line.empty());
    }
}

// What the run brought, under the score: its distance, fruit and gems, and the best score
// before it; a run that beats every recorded score (or is the first) shows the "New best!"
// ribbon in place of the title.
void GameOverState::ShowSummary() {
    TrackManager* track = Track();
    CharacterInputController* c = track ? track->characterController.Get() : nullptr;
    const int32_t score = track ? track->score() : 0;
    auto set = [this](const char* path, const std::string& value) {
        if (Entity* root = screen.root.Get())
            if (Entity* e = root->FindChild(path))
                if (Text* t = e->GetComponentInChildren<Text>(true)) t->text = value;
    };
    std::string metres = std::to_string(track ? static_cast<int>(track->worldDistance()) : 0);
    metres += " m";
    set("Panel/Stats/Distance/Value", metres);
    set("Panel/Stats/Fruit/Value", std::to_string(c ? c->coins() : 0));
    set("Panel/Stats/Gems/Value", std::to_string(c ? c->premium() : 0));
    const std::vector<HighscoreEntry>& table = Profile().highscores;
    const bool record = score > 0 && (table.empty() || score > table.front().score);
    std::string best;
    if (!table.empty()) {
        best = record ? "Previous best " : "Best ";
        best += std::to_string(table.front().score);
    }
    set("Panel/Best", best);
    if (Entity* root = screen.root.Get()) {
        if (Entity* banner = root->FindChild("Panel/Banner")) banner->SetActive(record);
        if (Entity* title = root->FindChild("Panel/Title")) title->SetActive(!record);
    }
}

void GameOverState::Exit(AState*) {
    screen.Show(false);
    m_Showing = false;
    TrackManager* track = Track();
    // A second chance goes back into the same run: nothing is credited or recorded yet.
    if (track && track->isRerun()) return;
    FinishRun();
}

// The caller saves: the credit and the score it goes with reach the file together.
void GameOverState::CreditCoins() {
    if (m_CoinCredited) return;
    TrackManager* track = Track();
    CharacterInputController* c = track ? track->characterController.Get() : nullptr;
    int32_t fruit = c ? c->coins() : 0, premium = c ? c->premium() : 0;
    PlayerData& p = Profile();
    p.coins = SaturatingAdd(p.coins, fruit);
    p.premium = SaturatingAdd(p.premium, premium);
    if (fruit > 0) GameAnalytics::CurrencyAcquired("fruit", fruit, "earned", p.coins, "soft");
    if (premium > 0)
        GameAnalytics::CurrencyAcquired("anchovies", premium, "earned", p.premium, "hard");
    m_CoinCredited = true;
}

void GameOverState::FinishRun() {
    RecordRun();
    if (TrackManager* track = Track()) track->End();
}

// Credits, records and reports the run, with one save; once per showing of the results.
void GameOverState::RecordRun() {
    if (m_RunRecorded) return;
    m_RunRecorded = true;
    // Recorded, the run is over for good: no second chance after this.
    if (Entity* offer = addButton.Get()) offer->SetActive(false);
    SubmitRanked();
    CreditCoins();
    PlayerData& p = Profile();
    InputField* field = NameField();
    std::string name = field ? field->text : "";
    if (name.empty()) {
        name = "Player";
        if (field) field->SetText(name);
    } else {
        p.previousName = name;
    }
    TrackManager* track = Track();
    const int32_t score = track ? track->score() : 0;
    p.InsertScore(score, name);
    // The Assist mark goes beside save.bin (which stays as it is), after it: a mark is never
    // written for a row the file does not hold.
    PlayerOptions& options = PlayerOptions::Get();
    const bool assisted = track && track->run().assisted;
    if (assisted) AssistMarks::Add(options.assistScores, HighscoreEntry{name, score});
    const bool marksChanged = AssistMarks::Prune(options.assistScores, p.highscores) || assisted;
    CharacterInputController* c = track ? track->characterController.Get() : nullptr;
    CharacterCollider* cc = c ? c->characterCollider.Get() : nullptr;
    DeathEvent d = cc ? cc->deathData() : DeathEvent{};
    GameAnalytics::GameOver(d.coins, d.premium, d.obstacleType, d.character, d.themeUsed, d.score,
                            d.worldDistance);
    p.Save();
    if (marksChanged) options.Save();
}

// Quitting, or a phone sending the game away, while the results show must not lose the run:
// it is credited and recorded as leaving through "Loadout" would, once.
void GameOverState::OnApplicationQuit() {
    if (m_Showing) RecordRun();
}

void GameOverState::OnApplicationPause(bool paused) {
    if (paused && m_Showing) RecordRun();
}

void GameOverState::OpenLeaderboard() {
    Leaderboard* full = fullLeaderboard.Get();
    HighscoreUI* row = PlayerRow(full);
    if (!full || !row) return;
    full->forcePlayerDisplay = false;
    full->displayPlayer = true;
    InputField* name = NameField();
    SetText(row->playerName, name ? name->text : "");
    TrackManager* track = Track();
    SetText(row->score, std::to_string(track ? track->score() : 0));
    full->playerAssisted = track && track->run().assisted;
    if (Entity* root = screen.root.Get()) {
        // The full board stands in front of the results, which hide behind it.
        if (Entity* panel = root->FindChild("Panel")) panel->SetActive(false);
        if (Entity* holder = root->FindChild("FullBoard")) holder->SetActive(true);
    }
    full->Open();
}

void GameOverState::CloseLeaderboard() {
    Entity* root = screen.root.Get();
    if (!root) return;
    if (Entity* panel = root->FindChild("Panel")) panel->SetActive(true);
    if (Entity* holder = root->FindChild("FullBoard")) holder->SetActive(false);
}

void GameOverState::GoToStore() {
    Engine& engine = Engine::Current();
    if (!engine.SceneExists(k_StoreScene)) {
        Log::Warning(std::string("The store scene ") + k_StoreScene + " is not in this build");
        return;
    }
    // Over the runner scene: the results stay on top and show again when the store closes.
    engine.LoadScene(k_StoreScene, LoadSceneMode::Additive);
}

void GameOverState::ShowRewardedAd() {
    // A run already recorded (the application was quit or sent away) has had its end.
    if (m_AdPending || m_RunRecorded || !Advertisement::IsReady(k_Placement)) return;
    TrackManager* track = Track();
    if (track && track->isRerun()) return;
    m_AdPending = true;
    GameAnalytics::AdStart();
    SetLabel(adsButton.Get(), "Loading...");
    Advertisement::Show(k_Placement, {[this, self = Ref<GameOverState>(this)](ShowResult r) {
                            if (self) HandleShowResult(r);
                        }});
}

void GameOverState::HandleShowResult(ShowResult result) {
    m_AdPending = false;
    Entity* offer = addButton.Get();
    if (result == ShowResult::Failed) {
        // Nothing was shown: the screen stays as it was, the offer with it.
        Log::Error("The ad failed to be shown.");
        SetLabel(adsButton.Get(), k_OfferLabel);
        return;
    }
    // Watched or skipped, the offer is used: a run gets one second chance at most.
    if (offer) offer->SetActive(false);
    switch (result) {
        case ShowResult::Failed:
            break;
        case ShowResult::Skipped:
            GameAnalytics::AdSkip();
            break;
        case ShowResult::Finished:
            GameAnalytics::AdComplete();
            BackToRun();
            break;
    }
}

void GameOverState::BackToRun() {
    TrackManager* track = Track();
    // Only from the results of a run that has not had its second chance yet.
    if (!m_Showing || m_RunRecorded || !track || track->isRerun()) return;
    track->SetIsRerun(true);
    if (CharacterInputController* c = track->characterController.Get())
        c->SetCurrentLife(track->run().lives + 1);
    if (GameManager* m = manager.Get()) m->SwitchState("Game");
}

void GameOverState::RunAgain() {
    if (TrackManager* track = Track()) track->SetIsRerun(false);
    if (GameManager* m = manager.Get()) m->SwitchState("Game");
}

// The run just ended, watched again from its replay (the results are left as "Loadout" would
// leave them: the run is credited first).
void GameOverState::WatchReplay() {
    Replay replay;
    std::string error;
    if (!ReplayFiles::Read(ReplayFiles::LastPath(), replay, error)) {
        Log::Warning("No replay to watch: " + error);
        return;
    }
    ReplayPlayer::Play(std::move(replay), ReplayPlayer::Purpose::Watch);
    GoToLoadout();
}

void GameOverState::GoToLoadout() {
    RenderSettings::fog = false;
    if (TrackManager* track = Track()) track->SetIsRerun(false);
    if (GameManager* m = manager.Get()) m->SwitchState("Loadout");
}

}  // namespace qmx
