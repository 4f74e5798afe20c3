// The run screen's death sequence on a real track: the frame the last life goes, the state
// shows it once and stops the world; two seconds of game time later "GameOver" is on top.
#include "../character/RunnerFixture.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"

namespace qmx::test {
namespace {

class OverState : public AState {
public:
    int entered = 0;
    void Enter(AState*) override { ++entered; }
    void Exit(AState*) override {}
    void Tick() override {}
    std::string GetName() const override { return "GameOver"; }
};

TEST_F(RunnerTest, TheLastLifeLeadsToGameOverTwoSecondsLater) {
    StraightSegment("Long", 400, "[]", "[]", false);
    Theme("T", R"([{"length": 100000, "templateList": ["Long"]}])");
    Load({"T"});
    RunProfile::selectionOverride = RunSelection{"Hero", -1, "T"};
    auto* game = engine->CreateEntity("Game")->AddComponent<GameState>();
    game->trackManager = track;
    // The run screen's hearts and pause button.
    Entity* hud = engine->CreateEntity("Hud");
    Entity* lives = engine->CreateEntity("Lives", hud);
    std::vector<UIImage*> hearts;
    for (int i = 0; i < 3; ++i)
        hearts.push_back(engine->CreateEntity("Heart", lives)->AddComponent<UIImage>());
    Entity* pause = engine->CreateEntity("Pause", hud);
    game->hud.root = hud;
    auto* over = engine->CreateEntity("GameOver")->AddComponent<OverState>();
    Entity* e = engine->CreateEntity("GameManager");
    e->SetActive(false);
    auto* gm = e->AddComponent<GameManager>();
    gm->states = {Ref<AState>(game), Ref<AState>(over)};
    e->SetActive(true);
    Frames(1);
    ASSERT_EQ(gm->topState(), game);
    ASSERT_TRUE(controller->character.Get());
    AddAnimator(*controller->character);
    Entity* ko = engine->CreateEntity("KO");
    ko->SetActive(false);
    collider()->koParticle = ko;
    Countdown();
    ASSERT_TRUE(track->isMoving());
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
    Frames(58);
    EXPECT_FALSE(ko->ActiveSelf()) << "the sequence starts once";
    EXPECT_EQ(gm->topState(), game);
    // Two seconds of 1/30 s frames, give or take the frame the wait lands on.
    int more = 0;
    while (gm->topState() != over && more < 10) {
        Frames(1);
        ++more;
    }
    EXPECT_LE(more, 3);
    EXPECT_EQ(gm->topState(), over);
    EXPECT_EQ(over->entered, 1);
}

}  // namespace
}  // namespace qmx::test
