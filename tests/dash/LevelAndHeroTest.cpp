#include <functional>

#include "DashFixture.h"
#include "dash/DashFlow.h"
#include "dash/JumpControl.h"
#include "dash/MoveRelatively.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/VirtualPad.h"
#include "platform/physics/2d/Physics2D.h"

namespace qmx::dash::test {
namespace {

TEST_F(DashTest, DistanceIsAQuarterOfTheWorldsTravel) {
    MakeLevel();
    Frames(120);  // 4 s at speed 10
    EXPECT_NEAR(level->getDistance(), 10.0f, 1e-3f);
    EXPECT_FLOAT_EQ(level->mainSpeed, 10.0f);  // default max 10: no acceleration
}

TEST_F(DashTest, AccelerationIsAWholeStepPerFrameUntilMaxSpeed) {
    MakeLevel();
    level->maxSpeed = 10.25f;
    level->acceleration = 0.1f;
    Frames(1);
    EXPECT_FLOAT_EQ(level->mainSpeed, 10.1f);
    Frames(5);
    // 10.1, 10.2, 10.3: passes max by less than a step, then stays.
    EXPECT_NEAR(level->mainSpeed, 10.3f, 1e-5f);
}

TEST_F(DashTest, JumpStartsAt41AndSlowsTo20AboveHeight3) {
    MakeAll();
    Frames(2);
    ASSERT_TRUE(jd->grounded);
    Key(Key::Space, true);
    Frames(1);
    Key(Key::Space, false);
    EXPECT_FALSE(jd->grounded);
    EXPECT_FLOAT_EQ(jd->jumpVelocity, 41.0f);
    EXPECT_FLOAT_EQ(HeroY(), 0.0f);  // the take-off frame does not move

    // Rise frame by frame until above 3: the speed is cut in that very frame.
    float peak = 0.0f;
    bool cut = false;
    for (int i = 0; i < 40 && !jd->grounded; ++i) {
        float before = HeroY();
        Frames(1);
        peak = std::max(peak, HeroY());
        if (!cut && HeroY() > 3.0f) {
            cut = true;
            EXPECT_LE(before, 3.0f);
            EXPECT_FLOAT_EQ(jd->jumpVelocity, 20.0f);
        }
    }
    EXPECT_TRUE(cut);
    EXPECT_GT(peak, 4.0f);
    EXPECT_TRUE(jd->grounded);
    EXPECT_EQ(hero->Position(), glm::vec3(-5, 0, 0));  // landed where it took off
}

TEST_F(DashTest, TakeOffSpeedGrowsWithWorldSpeed) {
    MakeAll();
    level->mainSpeed = 20.0f;
    level->maxSpeed = 20.0f;
    Frames(1);
    jd->jump();
    EXPECT_FLOAT_EQ(jd->jumpVelocity, 42.0f);
}

TEST_F(DashTest, HeldJumpJumpsAgainTheFrameAfterLanding) {
    MakeAll();
    Key(Key::Space, true);
    Frames(1);
    int landedAt = -1;
    for (int f = 0; f < 60 && landedAt < 0; ++f) {
        Frames(1);
        if (jd->grounded) landedAt = f;
    }
    ASSERT_GE(landedAt, 0);
    Frames(1);
    EXPECT_FALSE(jd->grounded);
    EXPECT_FLOAT_EQ(jd->jumpVelocity, 41.0f);
}

TEST_F(DashTest, DuckSwapsCollidersOnlyOnTheGround) {
    MakeAll();
    Frames(1);
    EXPECT_TRUE(jd->standingCollider->Enabled());
    EXPECT_FALSE(jd->duckingCollider->Enabled());

    Key(Key::Down, true);
    Frames(3);
    EXPECT_TRUE(jd->ducking);
    EXPECT_FALSE(jd->standingCollider->Enabled());
    EXPECT_TRUE(jd->duckingCollider->Enabled());
    EXPECT_TRUE(jd->grounded);  // the hand-over between the boxes keeps the ground contact

    Key(Key::Down, false);
    // The axis eases back to 0 (3 units a second); the hero stands once it is there.
    Frames(1);
    EXPECT_TRUE(jd->ducking);
    Frames(4);
    EXPECT_FALSE(jd->ducking);
    EXPECT_TRUE(jd->standingCollider->Enabled());

    // In the air, duck input does nothing; landing with it held ducks.
    jd->jump();
    Frames(2);
    Key(Key::Down, true);
    Frames(2);
    EXPECT_FALSE(jd->grounded);
    EXPECT_FALSE(jd->ducking);
    for (int i = 0; i < 60 && !jd->grounded; ++i) Frames(1);
    Frames(1);
    EXPECT_TRUE(jd->ducking);
}

TEST_F(DashTest, TapJumpsAndUpAxisJumps) {
    MakeAll();
    Frames(1);
    Tap();
    Frames(1);
    EXPECT_TRUE(jd->grounded) << "a touch jumps when it lifts as a tap, not while it may swipe";
    Frames(1);
    EXPECT_FALSE(jd->grounded);

    for (int i = 0; i < 60 && !jd->grounded; ++i) Frames(1);
    Key(Key::Up, true);
    Frames(1);
    EXPECT_FALSE(jd->grounded);
}

// A gamepad plays it through the same controls: A jumps, the d-pad or the stick pushed down
// ducks (and letting go stands up again).
TEST_F(DashTest, APadsAJumpsAndItsDpadOrStickDownDucks) {
    MakeAll();
    VirtualPad& pad = input.VirtualGamepad();
    pad.Connect(true);
    Frames(1);
    pad.Press(PadButton::A);
    Frames(1);
    EXPECT_FALSE(jd->grounded) << "A jumps";
    for (int i = 0; i < 60 && !jd->grounded; ++i) Frames(1);
    ASSERT_TRUE(jd->grounded);
    struct Case {
        const char* what;
        std::function<void(bool)> push;
    } cases[] = {
        {"d-pad down", [&](bool down) { pad.Hold(PadButton::DpadDown, down); }},
        {"stick down", [&](bool down) { pad.SetAxis(PadAxis::LeftY, down ? -0.9f : 0.0f); }},
    };
    for (const Case& c : cases) {
        c.push(true);
        Frames(3);
        EXPECT_TRUE(jd->ducking) << c.what;
        EXPECT_TRUE(jd->duckingCollider->Enabled()) << c.what;
        EXPECT_TRUE(jd->grounded) << c.what << ": ducking is no jump";
        c.push(false);
        Frames(10);
        EXPECT_FALSE(jd->ducking) << c.what;
    }
}

// A pad alone starts, pauses and resumes a run: A starts it, Start or B pauses it, B resumes;
// pulling the pad out pauses it too.
TEST_F(DashTest, APadStartsPausesAndResumesTheRun) {
    MakeAll();
    auto* flow = engine->CreateEntity("Flow")->AddComponent<DashFlow>();
    flow->countdownSeconds = 0.1f;
    VirtualPad& pad = input.VirtualGamepad();
    pad.Connect(true);
    Frames(2);
    ASSERT_EQ(flow->phase(), DashFlow::Phase::Waiting);
    pad.Press(PadButton::A);
    Frames(1);
    EXPECT_EQ(flow->phase(), DashFlow::Phase::Playing);
    for (PadButton pause : {PadButton::Start, PadButton::B}) {
        Frames(5);
        pad.Press(pause);
        Frames(1);
        EXPECT_EQ(flow->phase(), DashFlow::Phase::Paused) << PadButtonName(pause);
        EXPECT_EQ(Time::timeScale, 0.0f);
        Frames(2);
        pad.Press(PadButton::B);
        Frames(1);
        EXPECT_EQ(flow->phase(), DashFlow::Phase::CountingDown) << PadButtonName(pause);
        Frames(10);
        EXPECT_EQ(flow->phase(), DashFlow::Phase::Playing) << PadButtonName(pause);
    }
    // Pulled out mid-run: the run holds.
    pad.Connect(false);
    Frames(1);
    EXPECT_EQ(flow->phase(), DashFlow::Phase::Paused);
    engine->Destroy(flow->GetEntity());
    Frames(1);
}

// By touch: a swipe down ducks for as long as the finger stays down and never jumps; a swipe up
// jumps at once; a tap still jumps. The swipe is measured in the screen's size (60 pixels of a
// 1280 x 720 screen), so it is the same finger travel on a phone.
TEST_F(DashTest, AHeldSwipeDownDucksByTouch) {
    MakeAll();
    Screen::width = 1170;
    Screen::height = 2532;  // 60 px of 720 -> 97.5 px here
    glm::vec2 c{585, 1266};
    Frames(1);
    input.Queue().PointerDown(0, c);
    Frames(1);
    input.Queue().PointerMove(0, c + glm::vec2(0, -90));  // not yet a swipe
    Frames(2);
    EXPECT_FALSE(jd->ducking);
    input.Queue().PointerMove(0, c + glm::vec2(10, -120));
    Frames(2);
    EXPECT_TRUE(jd->ducking);
    EXPECT_TRUE(jd->duckingCollider->Enabled());
    Frames(30);  // held: still ducking
    EXPECT_TRUE(jd->ducking);
    EXPECT_TRUE(jd->grounded);
    input.Queue().PointerUp(0, c + glm::vec2(10, -120));
    Frames(2);
    EXPECT_FALSE(jd->ducking) << "lifting stands the hero up";
    EXPECT_TRUE(jd->grounded) << "a swipe down is no tap";
    // A swipe up jumps before the finger lifts.
    input.Queue().PointerDown(0, c);
    Frames(1);
    input.Queue().PointerMove(0, c + glm::vec2(0, 120));
    Frames(1);
    EXPECT_FALSE(jd->grounded);
    input.Queue().PointerUp(0, c + glm::vec2(0, 120));
    Frames(1);
    Screen::width = 1280;
    Screen::height = 720;
}

TEST_F(DashTest, ObstacleContactEndsTheRunOnce) {
    MakeAll();
    Entity* panel = engine->CreateEntity("UI_Restart");
    Entity* cactus = engine->CreateEntity("Cactus");
    cactus->SetPosition({3, 0, 0});
    auto* box = cactus->AddComponent<BoxCollider2D>();
    box->isTrigger = true;
    box->offset = {0, 0.75f};
    box->size = {1, 1.5f};
    auto* mover = cactus->AddComponent<MoveRelatively>();
    Frames(1);
    EXPECT_FALSE(panel->ActiveSelf());  // hidden at start
    EXPECT_EQ(mover->hitObsScript.Get(), hit);

    for (int i = 0; i < 90 && !hit->gameOver; ++i) Frames(1);
    ASSERT_TRUE(hit->gameOver);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_FALSE(jd->Enabled());
    EXPECT_FALSE(jd->standingCollider->Enabled());
    EXPECT_FALSE(jd->duckingCollider->Enabled());

    // The world has stopped; the Level goes on counting.
    float x = cactus->Position().x;
    float d = level->distanceRan;
    Frames(30);
    EXPECT_FLOAT_EQ(cactus->Position().x, x);
    EXPECT_GT(level->distanceRan, d);
}

TEST_F(DashTest, RunningCreatureKeepsRunningAfterGameOver) {
    MakeAll();
    Entity* dino = engine->CreateEntity("Runner");
    dino->SetPosition({10, 0, 0});
    auto* m = dino->AddComponent<MoveRelatively>();
    m->isDino = true;
    m->speedOffset = 2.0f;
    Frames(1);
    float off = m->actualSpeedOffset;
    ASSERT_EQ(std::abs(off), 2.0f);
    float x = dino->Position().x;
    Frames(30);
    EXPECT_NEAR(x - dino->Position().x, 2.0f * 10.0f + 2.0f * off, 1e-3f);
    hit->gameOver = true;
    x = dino->Position().x;
    Frames(30);
    EXPECT_NEAR(x - dino->Position().x, 10.0f + off, 1e-3f);
}

TEST_F(DashTest, RestartReloadsTheSceneAtFullTimeScale) {
    MakeLevel();
    bool built = false;
    engine->RegisterSceneBuilder("Qmx_Game", [&](Scene&) { return built = true; });
    Time::timeScale = 0.0f;
    level->RestartGame();
    EXPECT_EQ(Time::timeScale, 1.0f);
    Frames(1);
    EXPECT_TRUE(built);
    EXPECT_EQ(engine->ActiveScene()->Name(), "Qmx_Game");
}

}  // namespace
}  // namespace qmx::dash::test

namespace qmx::dash::test {
namespace {

TEST_F(DashTest, JumpControlFallsFasterAndCutsARiseWhenJumpIsLetGo) {
    Physics2D::gravity = {0.0f, -10.0f};
    Entity* e = engine->CreateEntity("Jumper");
    e->SetPosition({0, 50, 0});
    auto* body = e->AddComponent<Rigidbody2D>();
    body->gravityScale = 0.0f;  // only the jump feel changes the velocity here
    e->AddComponent<jumpControl>();
    Frames(1);
    struct Case {
        float vy;
        bool held;
        float change;  // per second: gravity x (multiplier - 1)
    } cases[] = {{-5.0f, false, -10.0f * 1.5f},
                 {-5.0f, true, -10.0f * 1.5f},
                 {5.0f, false, -10.0f * 1.0f},
                 {5.0f, true, 0.0f},
                 {0.0f, false, 0.0f}};
    for (const Case& c : cases) {
        Key(Key::Space, c.held);
        Frames(1);  // the key state settles
        body->velocity = {0.0f, c.vy};
        Frames(1);
        EXPECT_NEAR(body->velocity.y, c.vy + c.change / 30.0f, 1e-4f) << c.vy << " " << c.held;
    }
    Physics2D::gravity = {0.0f, -9.81f};
}

}  // namespace
}  // namespace qmx::dash::test
