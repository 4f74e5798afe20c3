// A run's end through the real states on a real track: the frame the last life goes, the run
// screen shows it once and stops the world; two seconds of game time later the results are on
// top; leaving them credits the run, records the score under the typed name and starts again.
#include <fstream>
#include <functional>
#include <map>

#include "../character/RunnerFixture.h"
#include "flow/GameManager.h"
#include "flow/GameOverState.h"
#include "flow/GameState.h"
#include "flow/Leaderboard.h"
#include "platform/core/Analytics.h"
#include "platform/input/VirtualPad.h"
#include "platform/services/Advertisement.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "profile/PlayerOptions.h"

namespace qmx::test {
namespace {

// Stands in for the loadout: rules leave their runs through it.
class LoadoutStandIn : public AState {
public:
    void Enter(AState*) override {}
    void Exit(AState*) override {}
    void Tick() override {}
    std::string GetName() const override { return "Loadout"; }
};

// Notes when the run screen calls its rules.
class RecordingRules : public Modifier {
public:
    std::vector<std::string> calls;
    int32_t seedToSet = -1;
    bool endResult = true;
    void OnRunStart(RunSession& run) override {
        calls.push_back("start");
        if (seedToSet != -1) run.SetTrackSeed(seedToSet);
    }
    void OnRunTick(RunSession&) override { calls.push_back("tick"); }
    bool OnRunEnd(RunSession&) override {
        calls.push_back("end");
        return endResult;
    }
    int Count(const std::string& what) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), what));
    }
};

class RunEndTest : public RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        Analytics::SetFile((root / "analytics.jsonl").string());
    }
    void TearDown() override {
        Analytics::Close();
        PlayerOptions::Get() = PlayerOptions{};
        RunnerTest::TearDown();
    }
    // The run and results states over a straight track, with the bits of their screens that
    // the states use, and the first run counted down.
    void Build(bool countDown = true) {
        StraightSegment("Long", 400, "[]", "[]", false);
        Theme("T", R"([{"length": 100000, "templateList": ["Long"]}])");
        Load({"T"});
        RunProfile::selectionOverride = RunSelection{"Hero", -1, "T"};
        game = engine->CreateEntity("Game")->AddComponent<GameState>();
        game->trackManager = track;
        Entity* hud = engine->CreateEntity("Hud");
        Entity* lives = engine->CreateEntity("Lives", hud);
        for (int i = 0; i < 3; ++i)
            hearts.push_back(engine->CreateEntity("Heart", lives)->AddComponent<UIImage>());
        pause = engine->CreateEntity("Pause", hud);
        for (const char* counter : {"Score", "Distance", "Coins", "Premium", "Multiplier"})
            texts[counter] = engine->CreateEntity(counter, hud)->AddComponent<Text>();
        countdown = engine->CreateEntity("Countdown", hud);
        texts["Countdown"] = countdown->AddComponent<Text>();
        game->hud.root = hud;

        over = engine->CreateEntity("GameOver")->AddComponent<GameOverState>();
        over->trackManager = track;
        Entity* screen = engine->CreateEntity("Results");
        Entity* panel = engine->CreateEntity("Panel", screen);
        score = engine->CreateEntity("Score", panel)->AddComponent<Text>();
        // The short board: three rows and the run's row, whose name is the field.
        Entity* boardEntity = engine->CreateEntity("MiniBoard", panel);
        auto* board = boardEntity->AddComponent<Leaderboard>();
        Entity* entries = engine->CreateEntity("Entries", boardEntity);
        for (int i = 0; i <= 3; ++i) {
            Entity* row = engine->CreateEntity(i == 3 ? "Player" : "Row", entries);
            auto* ui = row->AddComponent<HighscoreUI>();
            ui->number = engine->CreateEntity("Number", row)->AddComponent<Text>();
            ui->score = engine->CreateEntity("Score", row)->AddComponent<Text>();
            ui->assistMark = engine->CreateEntity("Assist", row);
            if (i < 3) {
                ui->playerName = engine->CreateEntity("Name", row)->AddComponent<Text>();
            } else {
                name = engine->CreateEntity("NameField", row)->AddComponent<InputField>();
                ui->inputName = name;
                runRow = ui;
            }
        }
        board->entriesRoot = entries;
        board->entriesCount = 3;
        board->playerEntry = runRow;
        board->forcePlayerDisplay = true;
        // The second-chance offer, hidden until the state shows it.
        offer = engine->CreateEntity("Second chance", panel);
        offer->AddComponent<Button>();
        offerLabel = engine->CreateEntity("Label", offer)->AddComponent<Text>();
        offer->SetActive(false);
        over->screen.root = screen;

        Entity* e = engine->CreateEntity("GameManager");
        e->SetActive(false);
        gm = e->AddComponent<GameManager>();
        loadout = engine->CreateEntity("Loadout")->AddComponent<LoadoutStandIn>();
        gm->states = {Ref<AState>(game), Ref<AState>(over), Ref<AState>(loadout)};
        if (rules) game->currentModifier = rules;
        e->SetActive(true);
        Frames(1);
        ASSERT_EQ(gm->topState(), game);
        ASSERT_TRUE(controller->character.Get());
        AddAnimator(*controller->character);
        if (!countDown) return;
        Countdown();
        ASSERT_TRUE(track->isMoving());
    }
    // Frames until the results are on top; how many.
    int UntilResults() {
        int n = 0;
        while (gm->topState() != over && n < 200) {
            Frames(1);
            ++n;
        }
        return n;
    }
    std::vector<std::string> Events(const std::string& name) {
        std::ifstream in(root / "analytics.jsonl");
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);)
            if (l.find("\"event\": \"" + name + "\"") != std::string::npos) out.push_back(l);
        return out;
    }

    GameManager* gm = nullptr;
    std::shared_ptr<Modifier> rules;  // given to the run screen before the first run
    LoadoutStandIn* loadout = nullptr;
    GameState* game = nullptr;
    GameOverState* over = nullptr;
    std::vector<UIImage*> hearts;
    Entity* pause = nullptr;
    Entity* countdown = nullptr;
    std::map<std::string, Text*> texts;
    InputField* name = nullptr;
    HighscoreUI* runRow = nullptr;
    Text* score = nullptr;
    Entity* offer = nullptr;
    Text* offerLabel = nullptr;
};

// The advert service answers between frames; the app's system does it once a frame.
class SecondChanceTest : public RunEndTest {
protected:
    void SetUp() override {
        RunEndTest::SetUp();
        Advertisement::Reset(Advertisement::Mode::Finished);
    }
    void TearDown() override {
        Advertisement::Reset();
        RunEndTest::TearDown();
    }
    void AdvertFrame() {
        Advertisement::Tick(1.0f / 30.0f);
        Frames(1);
    }
    // Dies with some fruit and a score, and waits for the results.
    void Die(int fruit) {
        Step(40);
        controller->SetCoins(controller->coins() + fruit);
        controller->SetCurrentLife(0);
        UntilResults();
    }
};

TEST_F(RunEndTest, TheLastLifeShowsTheResultsTwoSecondsLater) {
    Build();
    Entity* ko = engine->CreateEntity("KO");
    ko->SetActive(false);
    collider()->koParticle = ko;
    EXPECT_EQ(controller->currentLife(), 3);
    controller->SetCurrentLife(2);
    Frames(1);
    EXPECT_EQ(hearts[0]->color, glm::vec4(1.0f));
    EXPECT_EQ(hearts[1]->color, glm::vec4(1.0f));
    EXPECT_EQ(hearts[2]->color, glm::vec4(0, 0, 0, 0.5f)) << "a lost life shows dark";
    EXPECT_TRUE(pause->ActiveSelf());

    controller->SetCurrentLife(0);
    Frames(1);
    EXPECT_FALSE(pause->ActiveSelf()) << "no pause button once the run is lost";
    EXPECT_EQ(hearts[0]->color, glm::vec4(0, 0, 0, 0.5f));
    EXPECT_TRUE(game->IsFinished());
    EXPECT_FALSE(track->isMoving());
    EXPECT_TRUE(animator()->GetBool("Dead"));
    EXPECT_TRUE(ko->ActiveSelf());
    game->Pause();
    EXPECT_FALSE(game->IsPaused()) << "no pausing once the run is over";
    ko->SetActive(false);
    // Two seconds of 1/30 s frames, give or take the frame the wait lands on.
    int frames = UntilResults();
    EXPECT_GE(frames, 59);
    EXPECT_LE(frames, 62);
    EXPECT_FALSE(ko->ActiveSelf()) << "the sequence starts once";
    EXPECT_EQ(track->segments().size(), 10u) << "the world stays behind the results";
}

TEST_F(RunEndTest, LeavingTheResultsCreditsTheRunAndRecordsTheScore) {
    Build();
    PlayerData& p = PlayerData::Get();
    p.previousName = "Ada";
    int coinsBefore = p.coins;
    Step(30);
    controller->SetCoins(12);
    controller->SetCurrentLife(0);
    UntilResults();
    EXPECT_EQ(name->text, "Ada") << "the name typed last time";
    int runScore = track->score();
    EXPECT_EQ(score->text, std::to_string(runScore));
    EXPECT_EQ(runRow->score->text, std::to_string(runScore)) << "the run's row on the board";
    EXPECT_TRUE(runRow->GetEntity()->ActiveSelf());
    EXPECT_EQ(p.coins, coinsBefore) << "nothing credited while the results show";

    name->SetText("");  // an empty name is recorded as "Player"
    // The credit and the score reach the file together: a kill between two saves once kept
    // the fruit and lost the score.
    PlayerData::WaitForSaves();  // earlier saves are reported before counting starts
    int writes = 0;
    Application::onDataWritten = [&writes] { ++writes; };
    over->RunAgain();
    PlayerData::WaitForSaves();  // written by the writer thread and reported
    Application::onDataWritten = nullptr;
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(gm->topState(), game);
    EXPECT_EQ(p.coins, coinsBefore + 12);
    ASSERT_FALSE(p.highscores.empty());
    EXPECT_EQ(p.highscores[0].name, "Player");
    EXPECT_EQ(p.highscores[0].score, runScore);
    EXPECT_EQ(p.previousName, "Ada") << "an empty field leaves the name alone";
    ASSERT_EQ(Events("currency_acquired").size(), 1u);
    EXPECT_NE(Events("currency_acquired")[0].find("\"amount\": 12"), std::string::npos);
    EXPECT_EQ(Events("game_over").size(), 1u);
    // Saved: a fresh read of the file has the credit.
    PlayerData::Create();
    EXPECT_EQ(PlayerData::Get().coins, coinsBefore + 12);
    // A new run with all its lives.
    EXPECT_EQ(controller->currentLife(), 3);
    Countdown();
    EXPECT_TRUE(track->isMoving());
    EXPECT_LT(track->worldDistance(), 1.0f);
}

// A run with "Assist" on shows the mark on its row of the results, and keeps it in
// settings.json (save.bin has no room for it) for the boards after a restart; a run without
// it is not marked, nor does it unmark the first.
TEST_F(RunEndTest, AnAssistedRunIsMarkedOnTheBoardsAfterARestart) {
    const std::string settings = (root / "settings.json").string();
    std::string warning;
    PlayerOptions::Get().Read(settings, warning);
    PlayerOptions::Get().assist = true;
    Build();
    PlayerData& p = PlayerData::Get();
    p.highscores.clear();
    Step(30);
    controller->SetCurrentLife(0);
    UntilResults();
    EXPECT_TRUE(track->run().assisted);
    EXPECT_TRUE(runRow->assistMark->ActiveSelf()) << "the run's row on the results";
    const int32_t assisted = track->score();
    name->SetText("Mia");
    over->RunAgain();
    EXPECT_EQ(PlayerOptions::Get().assistScores, (std::vector<HighscoreEntry>{{"Mia", assisted}}));

    PlayerOptions::Load(root.string());  // a restart reads the marks back
    EXPECT_EQ(PlayerOptions::Get().assistScores, (std::vector<HighscoreEntry>{{"Mia", assisted}}));
    PlayerOptions::Get().assist = false;
    Countdown();
    Step(60);
    controller->SetCurrentLife(0);
    UntilResults();
    EXPECT_FALSE(track->run().assisted) << "a new run starts unassisted";
    EXPECT_FALSE(runRow->assistMark->ActiveSelf());
    // The first run's row, on the short board, keeps its mark.
    int markedRows = 0;
    Entity* entries = runRow->GetEntity()->Parent();
    for (size_t i = 0; i < entries->ChildCount(); ++i) {
        auto* ui = entries->Child(i)->GetComponent<HighscoreUI>();
        if (ui == runRow || !ui->GetEntity()->ActiveSelf()) continue;
        if (ui->assistMark->ActiveSelf()) {
            ++markedRows;
            EXPECT_EQ(ui->playerName->text, "Mia");
            EXPECT_EQ(ui->score->text, std::to_string(assisted));
        }
    }
    EXPECT_EQ(markedRows, 1);
    over->RunAgain();
    PlayerOptions::Load(root.string());
    EXPECT_EQ(PlayerOptions::Get().assistScores, (std::vector<HighscoreEntry>{{"Mia", assisted}}));
    ASSERT_EQ(PlayerData::Get().highscores.size(), 2u);
}

// A quit, or a phone sending the game away, while the results show records the run once, as
// "Loadout" would; leaving the results afterwards adds nothing more.
class RunEndAtTheResults : public RunEndTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RunEndAtTheResults, QuitOrPauseRecordsTheRunOnce) {
    const bool quit = GetParam();
    Build();
    PlayerData& p = PlayerData::Get();
    int coinsBefore = p.coins;
    size_t scoresBefore = p.highscores.size();
    Step(30);
    controller->SetCoins(7);
    controller->SetCurrentLife(0);
    UntilResults();
    if (quit) {
        engine->BroadcastApplicationQuit();
    } else {
        engine->BroadcastApplicationPause(true);
        engine->BroadcastApplicationPause(false);
        engine->BroadcastApplicationPause(true);
    }
    EXPECT_EQ(p.coins, coinsBefore + 7);
    EXPECT_EQ(p.highscores.size(), scoresBefore + 1);
    EXPECT_EQ(Events("game_over").size(), 1u);
    PlayerData::ResetForTests();
    PlayerData::Create();
    EXPECT_EQ(PlayerData::Get().coins, coinsBefore + 7) << "saved";
    over->GoToLoadout();
    EXPECT_EQ(PlayerData::Get().coins, coinsBefore + 7) << "credited once";
    EXPECT_EQ(PlayerData::Get().highscores.size(), scoresBefore + 1);
    EXPECT_EQ(Events("game_over").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(QuitAndPause, RunEndAtTheResults, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "Quit" : "Pause");
                         });

TEST_F(RunEndTest, QuittingFromThePauseMenuCreditsNothing) {
    Build();
    PlayerData& p = PlayerData::Get();
    int coinsBefore = p.coins;
    size_t scoresBefore = p.highscores.size();
    controller->SetCoins(9);
    game->Pause();
    game->QuitToLoadout();
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(track->GetEntity()->ActiveSelf()) << "the world is torn down";
    EXPECT_EQ(p.coins, coinsBefore);
    EXPECT_EQ(p.highscores.size(), scoresBefore) << "and no score is recorded";
}

TEST_F(SecondChanceTest, AWatchedAdvertResumesTheSameRunOnceAndTheEndCreditsItAllOnce) {
    Build();
    PlayerData& p = PlayerData::Get();
    const int coinsBefore = p.coins;
    const size_t scoresBefore = p.highscores.size();
    Die(5);
    ASSERT_TRUE(offer->ActiveSelf()) << "a ready advert is offered";
    EXPECT_EQ(offerLabel->text, "Second chance");
    EXPECT_EQ(Events("ad_offer").size(), 1u);
    const int scoreAtDeath = track->score();
    const float distanceAtDeath = track->worldDistance();

    over->ShowRewardedAd();
    EXPECT_EQ(offerLabel->text, "Loading...");
    EXPECT_EQ(Events("ad_start").size(), 1u);
    over->ShowRewardedAd();  // a second press while it loads asks for nothing more
    EXPECT_EQ(Events("ad_start").size(), 1u);
    AdvertFrame();
    EXPECT_EQ(Events("ad_complete").size(), 1u);
    ASSERT_EQ(gm->topState(), game) << "back into the run";
    EXPECT_TRUE(track->isRerun());
    EXPECT_EQ(controller->currentLife(), 1) << "with one life";
    EXPECT_EQ(track->score(), scoreAtDeath) << "the same run: its score and distance go on";
    EXPECT_FLOAT_EQ(track->worldDistance(), distanceAtDeath);
    EXPECT_EQ(controller->coins(), 5);
    EXPECT_EQ(p.coins, coinsBefore) << "nothing credited yet";
    EXPECT_TRUE(Events("game_over").empty());
    Countdown();
    EXPECT_TRUE(track->isMoving());
    EXPECT_GT(track->score(), scoreAtDeath - 1);

    Die(3);
    EXPECT_EQ(p.coins, coinsBefore + 8) << "a second chance's results credit on entry";
    EXPECT_FALSE(offer->ActiveSelf()) << "no second advert for the same run";
    EXPECT_EQ(Events("ad_offer").size(), 1u);
    over->ShowRewardedAd();
    AdvertFrame();
    EXPECT_EQ(gm->topState(), over);
    EXPECT_EQ(Events("ad_start").size(), 1u);
    const int finalScore = track->score();
    over->RunAgain();
    EXPECT_EQ(p.coins, coinsBefore + 8) << "credited once for the whole run";
    EXPECT_EQ(Events("currency_acquired").size(), 1u);
    ASSERT_EQ(p.highscores.size(), scoresBefore + 1) << "one score for the whole run";
    EXPECT_EQ(p.highscores[0].score, finalScore);
    EXPECT_EQ(Events("game_over").size(), 1u);
    EXPECT_EQ(controller->currentLife(), 3) << "the next run is a new one";
}

TEST_F(SecondChanceTest, SkippedFailedAndUnavailableAdvertsGiveNothing) {
    struct Case {
        Advertisement::Mode mode;
        bool offered;
        const char* event;  // the result event sent, or none
        bool offerAfter;    // a failed advert leaves the offer where it was
    };
    for (Case c : {Case{Advertisement::Mode::Skipped, true, "ad_skip", false},
                   Case{Advertisement::Mode::Failed, true, nullptr, true},
                   Case{Advertisement::Mode::Unavailable, false, nullptr, false}}) {
        TearDown();
        SetUp();
        Advertisement::Reset(c.mode);
        Build();
        Die(4);
        std::vector<std::string> errors;
        Log::Sink previous = Log::SetSink([&](LogLevel level, std::string_view m) {
            if (level == LogLevel::Error) errors.emplace_back(m);
        });
        EXPECT_EQ(offer->ActiveSelf(), c.offered);
        EXPECT_EQ(Events("ad_offer").size(), c.offered ? 1u : 0u);
        over->ShowRewardedAd();
        AdvertFrame();
        EXPECT_EQ(Events("ad_start").size(), c.offered ? 1u : 0u);
        EXPECT_TRUE(Events("ad_complete").empty());
        EXPECT_EQ(Events("ad_skip").size(), c.event ? 1u : 0u);
        EXPECT_EQ(offer->ActiveSelf(), c.offerAfter);
        if (c.offerAfter) {
            EXPECT_EQ(offerLabel->text, "Second chance");
        }
        EXPECT_EQ(errors.size(), c.mode == Advertisement::Mode::Failed ? 1u : 0u);
        if (!errors.empty()) {
            EXPECT_EQ(errors[0], "The ad failed to be shown.");
        }
        Log::SetSink(previous);
        EXPECT_EQ(gm->topState(), over) << "no second chance";
        EXPECT_EQ(controller->currentLife(), 0);
        const int coins = PlayerData::Get().coins;
        over->RunAgain();
        EXPECT_EQ(PlayerData::Get().coins, coins + 4) << "credited once on leaving";
        EXPECT_EQ(Events("game_over").size(), 1u);
    }
}

TEST_F(RunEndTest, APauseStopsTheWorldAndTheControlsAndResumePutsBackWhatMoved) {
    Build();
    Entity* hud = game->hud.root.Get();
    Step(20);
    ASSERT_TRUE(track->isMoving());
    const int lane = controller->currentLane();
    game->Pause();
    EXPECT_TRUE(game->IsPaused());
    EXPECT_FALSE(hud->ActiveSelf()) << "the display and its pause button hide";
    EXPECT_FALSE(track->isMoving());
    const float distance = track->worldDistance();
    input.Queue().KeyDown(Key::Left);
    Frames(1);
    input.Queue().KeyUp(Key::Left);
    input.Queue().KeyDown(Key::Down);
    Frames(1);
    input.Queue().KeyUp(Key::Down);
    Frames(20);
    EXPECT_EQ(controller->currentLane(), lane) << "no key reaches the runner while paused";
    EXPECT_FALSE(track->run().sliding);
    EXPECT_FLOAT_EQ(track->worldDistance(), distance);
    game->Pause();  // a second pause changes nothing
    game->Resume();
    EXPECT_TRUE(hud->ActiveSelf());
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(AudioListener::pause);
    // 3, 2, 1 on the display with the world still and the keys off, then the run moves on.
    std::vector<std::string> counted;
    ASSERT_TRUE(game->IsResuming());
    for (Frames(1); game->IsResuming(); Frames(1)) {
        EXPECT_FALSE(track->isMoving());
        if (counted.empty() || counted.back() != texts["Countdown"]->text)
            counted.push_back(texts["Countdown"]->text);
    }
    EXPECT_EQ(counted, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_FLOAT_EQ(track->worldDistance(), distance);
    EXPECT_TRUE(track->isMoving());
    Step(5);
    EXPECT_GT(track->worldDistance(), distance);
    input.Queue().KeyDown(Key::Left);
    Frames(1);
    input.Queue().KeyUp(Key::Left);
    EXPECT_EQ(controller->currentLane(), lane - 1) << "controls are back";

    // Losing the focus (a hidden tab) pauses; coming back leaves the menu up.
    engine->BroadcastApplicationPause(true);
    EXPECT_TRUE(game->IsPaused());
    engine->BroadcastApplicationPause(false);
    EXPECT_TRUE(game->IsPaused());
    game->Resume();
}

// The pause a player reaches without the screen: the pause key, a pad's Start, and a pad pulled
// out mid-run (it may have been the only way to play).
TEST_F(RunEndTest, PauseKeyPadStartAndAnUnpluggedPadEachPauseTheRun) {
    Build();
    VirtualPad& pad = input.VirtualGamepad();
    struct Case {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"P", [&] { input.Queue().KeyDown(Key::P); }},
        {"Start", [&] { pad.Press(PadButton::Start); }},
        {"pad pulled out", [&] { pad.Connect(false); }},
    };
    for (const Case& c : cases) {
        pad.Connect(true);
        Step(5);
        ASSERT_FALSE(game->IsPaused()) << c.what;
        ASSERT_TRUE(track->isMoving()) << c.what;
        c.act();
        Frames(1);
        input.Queue().KeyUp(Key::P);
        EXPECT_TRUE(game->IsPaused()) << c.what;
        EXPECT_FALSE(track->isMoving()) << c.what;
        game->Resume();
        for (int i = 0; i < 200 && game->IsResuming(); ++i) Frames(1);
    }
    // A pad that stays out pauses once: resumed, the run goes on without it.
    Step(5);
    EXPECT_FALSE(game->IsPaused());
    EXPECT_TRUE(track->isMoving());
}

TEST_F(RunEndTest, APauseDuringTheCountdownLeavesTheStartToTheCountdown) {
    Build(/*countDown*/ false);
    Frames(10);
    game->Pause();
    const float t = track->timeToStart();
    Frames(10);
    EXPECT_FLOAT_EQ(track->timeToStart(), t) << "the countdown stands still";
    game->Resume();
    EXPECT_FALSE(track->isMoving()) << "resume does not start the world";
    Countdown();
    EXPECT_TRUE(track->isMoving());
}

TEST_F(RunEndTest, TheRunScreenCountsDownAndShowsTheCounters) {
    Build(/*countDown*/ false);
    // Each whole second of the countdown shows, its digit growing within the second.
    std::vector<std::string> digits;
    // (The screen ticks before the countdown steps on in a frame: it shows the time the frame
    // began with.)
    while (track->timeToStart() >= 0.0f) {
        float t = track->timeToStart();
        Frames(1);
        EXPECT_EQ(texts["Countdown"]->text, std::to_string(static_cast<int>(std::ceil(t))));
        EXPECT_NEAR(countdown->LocalScale().x, 1.0f - (t - std::floor(t)), 1e-5f);
        if (digits.empty() || digits.back() != texts["Countdown"]->text)
            digits.push_back(texts["Countdown"]->text);
    }
    EXPECT_EQ(digits, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    Frames(1);
    EXPECT_EQ(countdown->LocalScale().x, 0.0f) << "gone once the run moves";
    controller->SetPremium(2);
    Frames(1);
    EXPECT_EQ(texts["Premium"]->text, "2");
    EXPECT_EQ(texts["Multiplier"]->text, "x " + std::to_string(track->multiplier()));
}

TEST_F(RunEndTest, TheRulesAreCalledBeforeTheTrackAndEveryFrameUpToTheDeath) {
    auto recording = std::make_shared<RecordingRules>();
    recording->seedToSet = 4321;
    rules = recording;
    Build(/*countDown*/ false);
    ASSERT_FALSE(recording->calls.empty());
    EXPECT_EQ(recording->calls.front(), "start");
    EXPECT_EQ(track->trackSeed(), 4321) << "seeded before the track began";
    int ticks = recording->Count("tick");
    EXPECT_GE(ticks, 1) << "the countdown frames count";
    game->Pause();
    Frames(3);
    EXPECT_EQ(recording->Count("tick"), ticks + 3) << "also while paused";
    game->Resume();
    Countdown();
    ticks = recording->Count("tick");
    controller->SetCurrentLife(0);
    Frames(1);
    EXPECT_EQ(recording->Count("tick"), ticks + 1) << "the frame the death sequence starts";
    Frames(30);
    EXPECT_EQ(recording->Count("tick"), ticks + 1) << "and none after it";
    EXPECT_EQ(recording->Count("end"), 0) << "not before the two seconds are over";
    UntilResults();
    EXPECT_EQ(recording->Count("end"), 1);
    EXPECT_EQ(gm->topState(), over) << "true lets the results follow";
}

TEST_F(RunEndTest, ARulesRunEndsOnTheLoadoutWithNothingCredited) {
    rules = std::make_shared<LimitedLengthRun>(3.0f);
    Build();
    PlayerData& p = PlayerData::Get();
    const int coinsBefore = p.coins;
    const size_t scoresBefore = p.highscores.size();
    controller->SetCoins(7);
    int frames = 0;
    while (!game->IsFinished() && frames < 120) {
        Frames(1);
        ++frames;
    }
    ASSERT_TRUE(game->IsFinished()) << "the run ends at its distance";
    EXPECT_GE(track->worldDistance(), 3.0f);
    EXPECT_LT(track->worldDistance(), 3.5f);
    for (int n = 0; n < 70 && gm->topState() == game; ++n) Frames(1);
    EXPECT_EQ(gm->topState(), loadout) << "no results screen";
    EXPECT_FALSE(track->GetEntity()->ActiveSelf()) << "the world is torn down";
    EXPECT_EQ(p.coins, coinsBefore);
    EXPECT_EQ(p.highscores.size(), scoresBefore);
}

TEST_F(RunEndTest, ASingleLifeShowsOneHeartFromTheSecondFrame) {
    rules = std::make_shared<SingleLifeRun>();
    Build(/*countDown*/ false);
    // Build has run the state's first frames: one white heart, two dark ones.
    EXPECT_EQ(controller->currentLife(), 1);
    Frames(1);
    EXPECT_EQ(hearts[0]->color, glm::vec4(1.0f));
    EXPECT_EQ(hearts[1]->color, glm::vec4(0, 0, 0, 0.5f));
    controller->SetCurrentLife(2);  // an extra life picked up
    Frames(1);
    EXPECT_EQ(hearts[1]->color, glm::vec4(1.0f)) << "two hearts for this one frame";
    EXPECT_EQ(controller->currentLife(), 1) << "cut back at the end of it";
    Frames(1);
    EXPECT_EQ(hearts[1]->color, glm::vec4(0, 0, 0, 0.5f));
}

}  // namespace
}  // namespace qmx::test
