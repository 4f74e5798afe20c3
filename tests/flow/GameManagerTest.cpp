// The state stack: start sequence, hand-over order, error lines, quit event and probe.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "flow/GameManager.h"
#include "flow/GameOverState.h"
#include "flow/GameState.h"
#include "flow/LoadoutState.h"
#include "platform/core/Analytics.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/Log.h"
#include "platform/core/Probes.h"
#include "profile/TempDataDir.h"

namespace qmx::test {
namespace {

// One log shared by all the recording states, so the order of calls between two different states
// can be checked. It outlives each test, so SetUp empties it.
std::vector<std::string> g_Calls;

// Records every call, and what the manager's top was while Enter ran.
class RecordingState : public AState {
public:
    std::string name;
    std::function<void()> onTick;
    void Enter(AState* from) override {
        g_Calls.push_back(name + ".Enter(" + (from ? from->GetName() : "none") + ")");
        // Read inside Enter because the manager replaces its top only afterwards; a check made
        // once SwitchState has returned could not see that.
        AState* top = manager ? manager->topState() : nullptr;
        topDuringEnter = top ? top->GetName() : "none";
    }
    void Exit(AState* to) override {
        g_Calls.push_back(name + ".Exit(" + (to ? to->GetName() : "none") + ")");
    }
    void Tick() override {
        g_Calls.push_back(name + ".Tick");
        // Runs after the tick is logged, so whatever the callback sets off is listed behind the
        // tick that caused it.
        if (onTick) onTick();
    }
    std::string GetName() const override { return name; }
    std::string topDuringEnter;
};

class GameManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_Calls.clear();
        Log::SetEchoToStderr(false);
        // The temporary directory is a fixture member, so it exists before SetUp runs and is
        // destroyed after TearDown has closed the file.
        Analytics::SetFile(data.File("analytics.jsonl"));
        PlayerData::Create();  // as the game's start does
    }
    void TearDown() override {
        Analytics::Close();
        Log::SetEchoToStderr(true);
        EngineTest::TearDown();
    }
    template <class S = RecordingState>
    S* AddState(const std::string& name) {
        auto* s = engine->CreateEntity(name)->AddComponent<S>();
        // Only RecordingState has a name to set. The real states answer GetName by themselves, so
        // for them the argument names just the entity.
        if constexpr (std::is_same_v<S, RecordingState>) s->name = name;
        return s;
    }
    // The manager's entity is switched on only once its states are set, as a scene would.
    GameManager* AddManager(std::vector<Ref<AState>> states) {
        Entity* e = engine->CreateEntity("GameManager");
        e->SetActive(false);
        auto* gm = e->AddComponent<GameManager>();
        gm->states = std::move(states);
        e->SetActive(true);
        return gm;
    }
    // Loadout comes first in the list, which makes it the state the manager enters on activation.
    // By the time this returns, "Loadout.Enter(none)" is already in the log, so tests that look at
    // later calls clear it first.
    GameManager* RunnerStates() {
        loadout = AddState("Loadout");
        game = AddState("Game");
        over = AddState("GameOver");
        return AddManager({loadout, game, over});
    }
    std::vector<std::string> AnalyticsLines() {
        // If the file can't be opened the loop reads nothing and the result is empty, which a test
        // expecting no events accepts as well.
        std::ifstream in(data.File("analytics.jsonl"));
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }

    TempDataDir data;
    LogCapture log;
    RecordingState *loadout = nullptr, *game = nullptr, *over = nullptr;
};

TEST_F(GameManagerTest, StartLoadsTheProfileEntersTheFirstStateAndTicksOnlyTheTop) {
    GameManager* gm = RunnerStates();
    EXPECT_EQ(GameManager::instance(), gm);
    EXPECT_TRUE(data.Exists("save.bin"));
    ASSERT_TRUE(PlayerData::exists());
    EXPECT_EQ(g_Calls, std::vector<std::string>{"Loadout.Enter(none)"});
    // The first state and one that was never entered are both checked: the manager links itself to
    // its states at the start, not when each is entered.
    EXPECT_EQ(loadout->manager.Get(), gm);
    EXPECT_EQ(over->manager.Get(), gm);
    g_Calls.clear();
    Frames(2);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"Loadout.Tick", "Loadout.Tick"}));
    EXPECT_EQ(gm->FindState("GameOver"), over);
    EXPECT_EQ(gm->FindState("Nope"), nullptr);
}

// The manager's order is Exit on the old state, Enter on the new one, then the change of top. A
// state's Enter can therefore still find its predecessor through topState, and switching to the
// current state goes through the same steps instead of being skipped.
TEST_F(GameManagerTest, SwitchExitsTheOldStateBeforeEnteringTheNew) {
    GameManager* gm = RunnerStates();
    gm->SwitchState("Game");
    g_Calls.clear();
    gm->SwitchState("GameOver");
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"Game.Exit(GameOver)", "GameOver.Enter(Game)"}));
    EXPECT_EQ(over->topDuringEnter, "Game");  // the old state is still on top during Enter
    EXPECT_EQ(gm->topState(), over);
    EXPECT_EQ(gm->StackSize(), 1u);

    g_Calls.clear();
    gm->SwitchState("GameOver");  // to itself: Exit, then Enter, and it stays on top
    EXPECT_EQ(g_Calls,
              (std::vector<std::string>{"GameOver.Exit(GameOver)", "GameOver.Enter(GameOver)"}));
    EXPECT_EQ(gm->topState(), over);
    EXPECT_EQ(gm->StackSize(), 1u);
}

// In the first frame Loadout ticks and the switch runs inside that tick, so Exit and Enter follow
// directly. Game gets its first tick in the second frame; a deferred switch, or a tick for the new
// state in the same frame, would give a different list.
TEST_F(GameManagerTest, AChangeRequestedFromTickTakesEffectAtOnce) {
    GameManager* gm = RunnerStates();
    loadout->onTick = [gm] { gm->SwitchState("Game"); };
    g_Calls.clear();
    Frames(2);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"Loadout.Tick", "Loadout.Exit(Game)",
                                                 "Game.Enter(Loadout)", "Game.Tick"}));
}

TEST_F(GameManagerTest, UnknownNamesAndLonePopsAreLoggedAndChangeNothing) {
    GameManager* gm = RunnerStates();
    g_Calls.clear();
    gm->SwitchState("Shop");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Can't find the state named Shop"));
    gm->PushState("Menu");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Can't find the state named Menu"));
    // The last state can't be popped, so once a state has been entered this call can't leave the
    // stack empty.
    gm->PopState();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Can't pop states, only one in stack."));
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_EQ(gm->topState(), loadout);
    EXPECT_EQ(gm->StackSize(), 1u);
}

// A pushed state doesn't merely cover the one below: that one gets Exit on the push and Enter
// again on the pop, each time with the other state as argument. Code in Enter must therefore cope
// with running more than once.
TEST_F(GameManagerTest, PushAndPopHandOverInBothDirections) {
    GameManager* gm = RunnerStates();
    g_Calls.clear();
    gm->PushState("GameOver");
    EXPECT_EQ(gm->StackSize(), 2u);
    gm->PopState();
    EXPECT_EQ(g_Calls,
              (std::vector<std::string>{"Loadout.Exit(GameOver)", "GameOver.Enter(Loadout)",
                                        "GameOver.Exit(Loadout)", "Loadout.Enter(GameOver)"}));
    EXPECT_EQ(gm->topState(), loadout);
    EXPECT_EQ(gm->StackSize(), 1u);
}

TEST_F(GameManagerTest, WithoutStatesNothingIsEnteredTickedOrReported) {
    GameManager* gm = AddManager({});
    EXPECT_EQ(gm->topState(), nullptr);
    Frames(2);
    // With no top state the quit event has no run or screen to report, so it must neither fail nor
    // write a line.
    engine->BroadcastApplicationQuit();
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_TRUE(AnalyticsLines().empty());
}

// The whole list is checked before any state is entered, so one bad entry also keeps the good ones
// from starting. The number in the message counts from zero: the null in second place is entry 1.
TEST_F(GameManagerTest, BadStateListsEnterNoState) {
    RecordingState* a = AddState("A");
    RecordingState* b = AddState("A");
    GameManager* dup = AddManager({a, b});
    EXPECT_EQ(dup->topState(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "two states are named A"));
    GameManager* hole = AddManager({a, nullptr});
    EXPECT_EQ(hole->topState(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "states entry 1 is empty"));
    EXPECT_TRUE(g_Calls.empty());
}

TEST_F(GameManagerTest, ReactivationStartsOverWithoutExitAndKeepsTheProfile) {
    GameManager* gm = RunnerStates();
    gm->SwitchState("Game");
    PlayerData::Get().coins = 42;  // unsaved, and kept: the profile is not read again
    g_Calls.clear();
    // Switching the entity off drops the stack silently: Game was on top, yet no "Game.Exit" is
    // logged. Switching it on again starts from the first state as if nothing had been entered.
    gm->GetEntity()->SetActive(false);
    gm->GetEntity()->SetActive(true);
    EXPECT_EQ(g_Calls, std::vector<std::string>{"Loadout.Enter(none)"});
    EXPECT_EQ(gm->topState(), loadout);
    EXPECT_EQ(gm->StackSize(), 1u);
    EXPECT_EQ(PlayerData::Get().coins, 42);
}

TEST_F(GameManagerTest, ThePowerUpCatalogSeamRunsAfterTheProfileBeforeTheStates) {
    // The list lasts for the process: register once, observe per test.
    static std::vector<std::string>* s_Order = nullptr;
    static bool s_Registered = false;
    if (!s_Registered) {
        s_Registered = true;
        GameManager::AddConsumableDatabaseLoad([](GameManager& gm) {
            // The callback also runs for managers that later tests create, so it does nothing
            // unless a test has set the pointer.
            if (!s_Order) return;
            s_Order->push_back(PlayerData::exists() ? "profile" : "no profile");
            s_Order->push_back(GameManager::instance() == &gm ? "instance" : "no instance");
            s_Order->push_back(gm.topState() ? "entered" : "not entered");
        });
    }
    std::vector<std::string> order;
    s_Order = &order;
    RunnerStates();
    // The pointer must be cleared before the local vector goes out of scope, as the registered
    // callback would otherwise write to a destroyed object in a later test.
    s_Order = nullptr;
    EXPECT_EQ(order, (std::vector<std::string>{"profile", "instance", "not entered"}));
}

// "user_end_session" with its two parameters, the timer as a float.
struct EndSession {
    bool found = false;
    bool forceExit = false;
    double timer = -1;
    bool timerIsFloat = false;
};
EndSession ParseEndSession(const std::string& line) {
    // Matches the entire line, with its spacing and parameter order, so an added, missing or
    // reordered parameter leaves found at false.
    static const std::regex re(
        R"re(^\{"event": "user_end_session", "params": \{"force_exit": (true|false), "timer": ([-0-9.eE+]+)\}\}$)re");
    std::smatch m;
    EndSession e;
    if (!std::regex_match(line, m, re)) return e;
    e.found = true;
    e.forceExit = m[1] == "true";
    e.timer = std::stod(m[2]);
    // The pattern also accepts a bare integer. "3" would parse but not count as a float, while
    // "0.1" or "1e-05" does.
    e.timerIsFloat = m[2].str().find_first_of(".eE") != std::string::npos;
    return e;
}

// Quits three times, from the loadout, during a run and on the results, and expects force_exit
// only for the second. The real states are used because the manager's report depends on which of
// them is on top.
TEST_F(GameManagerTest, QuitReportsWhetherARunWasInterrupted) {
    auto* l = AddState<LoadoutState>("Loadout");
    auto* g = AddState<GameState>("Game");
    auto* o = AddState<GameOverState>("GameOver");
    GameManager* gm = AddManager({l, g, o});
    Frames(3);
    engine->BroadcastApplicationQuit();
    gm->SwitchState("Game");
    Time::timeScale = 0.0f;  // a paused game: real time still runs
    // The session timer is at 3 frames of 1/30 s, 0.1 s, at the first quit. These 30 frames add
    // one second although the time scale is zero, giving 1.1 s at the second; a timer on scaled
    // time would stay at 0.1.
    Frames(30);
    engine->BroadcastApplicationQuit();
    gm->SwitchState("GameOver");
    engine->BroadcastApplicationQuit();

    // Quitting while the results show also records the run (one "game_over").
    std::vector<std::string> lines;
    int gameOvers = 0;
    for (const std::string& line : AnalyticsLines()) {
        if (line.find("\"user_end_session\"") != std::string::npos) lines.push_back(line);
        // The comparison adds 1 for a matching line and 0 for any other.
        gameOvers += line.find("\"game_over\"") != std::string::npos;
    }
    EXPECT_EQ(gameOvers, 1);
    ASSERT_EQ(lines.size(), 3u);
    EndSession inLoadout = ParseEndSession(lines[0]);
    EndSession inRun = ParseEndSession(lines[1]);
    EndSession inResults = ParseEndSession(lines[2]);
    ASSERT_TRUE(inLoadout.found && inRun.found && inResults.found) << lines[0];
    EXPECT_FALSE(inLoadout.forceExit);
    EXPECT_TRUE(inRun.forceExit);
    EXPECT_FALSE(inResults.forceExit);
    EXPECT_TRUE(inLoadout.timerIsFloat);
    EXPECT_NEAR(inLoadout.timer, 0.1, 1e-6);
    EXPECT_NEAR(inRun.timer, 1.1, 1e-5);
}

TEST_F(GameManagerTest, TheTopStateIsPublished) {
    GameManager* gm = RunnerStates();
    EXPECT_EQ(Probes::Get("topState"), "Loadout");
    gm->SwitchState("GameOver");
    EXPECT_EQ(Probes::Get("topState"), "GameOver");
    // The probe has to be emptied when the manager goes, or it would keep naming the state of a
    // game that no longer exists. It is read after one more frame.
    engine->Destroy(gm->GetEntity());
    Frames(1);
    EXPECT_EQ(Probes::Get("topState"), "");
}

}  // namespace
}  // namespace qmx::test

namespace qmx::test {
namespace {

// The profile is read once, when the game starts: loading the runner scene again (its game
// manager becomes active anew) keeps the profile in memory and never reads the file again.
TEST_F(GameManagerTest, ASecondSceneLoadDoesNotReadTheProfileAgain) {
    // The builder runs on each load and makes a new manager with its own state. The state gets its
    // name and the list is filled while the manager is inactive, since activation enters the first
    // state at once.
    engine->RegisterSceneBuilder("Runner", [this](Scene& s) {
        Entity* e = s.CreateEntity("GameManager");
        e->SetActive(false);
        auto* gm = e->AddComponent<GameManager>();
        auto* state = s.CreateEntity("Loadout")->AddComponent<RecordingState>();
        state->name = "Loadout";
        gm->states = {state};
        e->SetActive(true);
        return true;
    });
    // The first load counts too: SetUp has already created the profile, so not even the first
    // manager may read the file.
    for (int load = 0; load < 2; ++load) {
        // The file says 7 coins, memory 5: a read would show as 7.
        PlayerData::Get().coins = 7;
        // The save puts 7 on the disk before memory is set to 5, so the two differ and the value
        // left after the load tells which one was used.
        ASSERT_TRUE(PlayerData::Get().Save());
        PlayerData::Get().coins = 5;
        ASSERT_NE(engine->LoadSceneNow("Runner"), nullptr);
        ASSERT_NE(GameManager::instance(), nullptr);
        EXPECT_EQ(PlayerData::Get().coins, 5) << "scene load " << load + 1 << " read the file";
    }
}

}  // namespace
}  // namespace qmx::test
