// Gestures, lanes, jumps, slides and the blob shadow on a real track.
#include <cmath>

#include "RunnerFixture.h"
#include "platform/core/Screen.h"

namespace qmx::test {
namespace {

constexpr float k_Pi = 3.14159265358979f;
const glm::vec2 k_Centre{400, 300};

// Finger travel at a dpiScale of 1: 6.3 pixels a millimetre (a point is 1/160 inch). A swipe is
// 4 mm (25.2 px), or 2.7 mm (17 px) within 0.15 s of touching; a tap stays within 1.6 mm
// (10.1 px) and lifts within 0.5 s, counted from the frame that saw the touch to the one
// before the frame that sees the move or the lift. The fixture's frames are 1/30 s.
struct SwipeCase {
    const char* name;
    glm::vec2 delta;  // pixels, y up
    int heldFrames;   // still, after touching, before the move
    int lane;         // lane afterwards
    bool slides;
};

class SwipeTest : public RunnerTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(SwipeTest, ActsOnceFarOrFastEnoughBeforeTheFingerLifts) {
    StartRun();
    const SwipeCase& c = GetParam();
    input.Queue().PointerDown(0, k_Centre);
    Step(1 + c.heldFrames);
    input.Queue().PointerMove(0, k_Centre + c.delta);
    Step();
    EXPECT_EQ(controller->currentLane(), c.lane) << "decided on the frame of the move";
    EXPECT_EQ(controller->isSliding(), c.slides);
    EXPECT_FALSE(controller->isJumping());
    bool horizontal = std::fabs(c.delta.x) >= std::fabs(c.delta.y);
    bool acted = c.lane != 1 || c.slides;
    EXPECT_EQ(Count("slide"), acted ? 1 : 0);
    Step();
    Release(k_Centre + c.delta);
    EXPECT_FALSE(controller->isJumping()) << "a swipe is not a tap";
    EXPECT_EQ(controller->currentLane(), c.lane) << "lifting adds nothing";
    EXPECT_EQ(Count("slide"), acted ? 1 : 0);
    if (acted && !horizontal) {
        EXPECT_FLOAT_EQ(controller->targetPosition().x, track->laneOffset * (c.lane - 1));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, SwipeTest,
    ::testing::Values(SwipeCase{"QuickShortOf17DoesNothing", {0, 16.5f}, 0, 1, false},
                      SwipeCase{"QuickFlickUpIsTheLaneBelow", {0, 17.5f}, 0, 0, false},
                      SwipeCase{"QuickFlickDownIsTheLaneAbove", {0, -17.5f}, 0, 2, false},
                      SwipeCase{"SlowShortOf25DoesNothing", {0, 24.5f}, 6, 1, false},
                      SwipeCase{"Slow25IsASwipe", {0, 25.5f}, 6, 0, false},
                      SwipeCase{"QuickRightSlides", {17.5f, 0}, 0, 1, true},
                      SwipeCase{"SlowLeftSlides", {-25.5f, 0}, 6, 1, true},
                      SwipeCase{"DiagonalTieSlides", {20, -20}, 0, 1, true}),
    [](const ::testing::TestParamInfo<SwipeCase>& info) { return std::string(info.param.name); });

// A finger always moves a little when it taps: within the slop and quickly lifted it jumps;
// farther (yet short of a swipe), or held, it does nothing.
TEST_F(RunnerTest, ATapMayMoveALittleButMustBeShort) {
    struct Case {
        glm::vec2 moved;  // pixels, at a dpiScale of 1
        int heldFrames;   // down, before lifting
        float dpiScale;
        bool jumps;
    };
    const Case cases[] = {
        {{0, 0}, 1, 1, true},      {{3, -4}, 1, 1, true},  {{0, 10}, 3, 1, true},
        {{10.5f, 0}, 1, 1, false}, {{0, 0}, 15, 1, true},  {{0, 0}, 17, 1, false},
        {{18, 0}, 1, 3, true},     {{0, 31}, 1, 3, false},
    };
    StartRun();
    controller->laneChangeSpeed = 1000.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.moved.x << "," << c.moved.y << " held "
                                          << c.heldFrames << " at " << c.dpiScale << "x");
        Screen::dpiScale = c.dpiScale;
        while (controller->isJumping()) Step();
        int jumps = Count("jump");
        input.Queue().PointerDown(0, k_Centre);
        Step();
        if (c.moved != glm::vec2(0.0f)) {
            input.Queue().PointerMove(0, k_Centre + c.moved);
            Step();
        }
        Step(c.heldFrames - 1 - (c.moved != glm::vec2(0.0f) ? 1 : 0));
        Release(k_Centre + c.moved);
        EXPECT_EQ(Count("jump") - jumps, c.jumps ? 1 : 0);
        EXPECT_EQ(controller->currentLane(), 1);
        EXPECT_FALSE(controller->isSliding());
    }
    Screen::dpiScale = 1.0f;
}

// A finger keeps moving after its swipe has acted: the rest of that touch is ignored until it
// lifts, whether the phone sends one move a frame or several (the start point once went back
// to the corner, and the next frame read a second swipe from there).
TEST_F(RunnerTest, ASwipeActsOnceHoweverLongTheFingerKeepsMoving) {
    struct Case {
        const char* name;
        glm::vec2 step;  // per move, y up
        int movesPerFrame;
        int lane;
        bool slides;
    };
    const Case cases[] = {
        {"down, one move a frame", {0, -40}, 1, 2, false},
        {"down, four moves a frame", {0, -15}, 4, 2, false},
        {"up, four moves a frame", {0, 15}, 4, 0, false},
        {"right, one move a frame", {40, 0}, 1, 1, true},
        {"left, four moves a frame", {-15, 0}, 4, 1, true},
    };
    StartRun();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller->StopSliding();
        // Back to the middle lane by the keyboard.
        while (controller->currentLane() != 1) {
            Key k = controller->currentLane() < 1 ? Key::Right : Key::Left;
            input.Queue().KeyDown(k);
            Step();
            input.Queue().KeyUp(k);
            Step();
        }
        int sounds = Count("slide");
        glm::vec2 p = k_Centre;
        input.Queue().PointerDown(0, p);
        Step();
        for (int frame = 0; frame < 12; ++frame) {
            for (int m = 0; m < c.movesPerFrame; ++m) input.Queue().PointerMove(0, p += c.step);
            Step();
            ASSERT_EQ(Count("slide") - sounds, 1) << "frame " << frame;
        }
        Release(p);
        EXPECT_EQ(controller->currentLane(), c.lane);
        EXPECT_EQ(controller->isSliding(), c.slides);
        EXPECT_FALSE(controller->isJumping()) << "a swipe, even a long one, is not a tap";
    }
    // The next touch swipes again.
    controller->StopSliding();
    Drag(k_Centre, k_Centre + glm::vec2(0, 160));
    EXPECT_EQ(controller->currentLane(), 0);
}

// The same finger travel on any screen: lengths scale with the dpiScale (a phone at 3 pixels
// a point needs three times the pixels), not with the screen's size.
TEST_F(RunnerTest, SwipeLengthsFollowTheDpiScaleNotTheScreenSize) {
    struct Case {
        int width, height;
        float dpiScale, length;
        int heldFrames;
        bool acts;
    };
    const Case cases[] = {
        {1280, 720, 1, 24.5f, 6, false}, {640, 360, 1, 25.5f, 6, true},
        {1170, 2532, 3, 50, 0, false},   {1170, 2532, 3, 52, 0, true},
        {2532, 1170, 3, 75, 6, false},   {1170, 2532, 3, 76.5f, 6, true},
        {1170, 2532, 3, 120, 0, true},
    };
    StartRun();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " at " << c.dpiScale
                                          << "x, " << c.length << " px");
        Screen::width = c.width;
        Screen::height = c.height;
        Screen::dpiScale = c.dpiScale;
        int lane = controller->currentLane();
        int direction = lane == 2 ? 1 : -1;  // up goes to the lane below, down above
        input.Queue().PointerDown(0, k_Centre);
        Step(1 + c.heldFrames);
        input.Queue().PointerMove(0, k_Centre + glm::vec2(0, direction * c.length));
        Step();
        Release(k_Centre + glm::vec2(0, direction * c.length));
        EXPECT_EQ(controller->currentLane(), c.acts ? lane - direction : lane);
    }
    Screen::width = 1280;
    Screen::height = 720;
    Screen::dpiScale = 1.0f;
}

TEST_F(RunnerTest, LanesStopAtTheEdgesAndTheNodeGlidesToItsLane) {
    StartRun();
    controller->laneChangeSpeed = 3.0f;
    Drag(k_Centre, k_Centre + glm::vec2(0, 200));
    ASSERT_EQ(controller->currentLane(), 0);
    Drag(k_Centre, k_Centre + glm::vec2(0, 200));
    EXPECT_EQ(controller->currentLane(), 0) << "no lane beyond the edge";
    EXPECT_EQ(Count("slide"), 2) << "the sound plays for the refused change too";
    // The node moves at laneChangeSpeed, in a straight line, and stops on its lane.
    float before = node()->LocalPosition().x;
    Step();
    EXPECT_NEAR(before - node()->LocalPosition().x, 3.0f / 30.0f, 1e-4f);
    Step(30);
    EXPECT_FLOAT_EQ(node()->LocalPosition().x, -track->laneOffset);
    // The keyboard plays the same actions.
    input.Queue().KeyDown(Key::Right);
    Step();
    input.Queue().KeyUp(Key::Right);
    EXPECT_EQ(controller->currentLane(), 1);
}

TEST_F(RunnerTest, ATapJumpsAlongASineArcOverTheJumpLength) {
    StartRun();
    controller->laneChangeSpeed = 1000.0f;  // the node sits on its target every frame
    // A short drag that ends elsewhere is neither a swipe nor a tap.
    Drag(k_Centre, k_Centre + glm::vec2(15, 0));
    EXPECT_FALSE(controller->isJumping());
    EXPECT_FALSE(controller->isSliding());

    // The runner updates before the track moves on in a frame: it sees the distance the
    // frame began with.
    input.Queue().PointerDown(0, k_Centre);
    Step();
    input.Queue().PointerUp(0, k_Centre);
    float start = track->worldDistance();
    Step();
    ASSERT_TRUE(controller->isJumping());
    EXPECT_EQ(Count("jump"), 1);
    EXPECT_TRUE(animator()->GetBool("Jumping"));
    float length = controller->jumpLength * (1 + track->speedRatio());
    EXPECT_NEAR(animator()->GetFloat("JumpSpeed"), 0.6f * track->speed() / length, 1e-4f);
    // The length follows the speed ratio as the track speeds up.
    float highest = 0.0f, seen = start, seenLength = length;
    int frames = 0;
    while (controller->isJumping() && frames < 100) {
        seen = track->worldDistance();
        seenLength = controller->jumpLength * (1 + track->speedRatio());
        Step();
        ++frames;
        if (!controller->isJumping()) break;
        float ratio = (seen - start) / seenLength;
        EXPECT_NEAR(node()->LocalPosition().y, std::sin(ratio * k_Pi) * controller->jumpHeight,
                    1e-3f)
            << frames;
        highest = std::max(highest, node()->LocalPosition().y);
    }
    EXPECT_GT(highest, controller->jumpHeight * 0.98f);
    // It ends on the first frame that sees the whole length behind the take-off.
    EXPECT_GE(seen - start, seenLength);
    EXPECT_LT(seen - start, seenLength + track->speed() / 30.0f);
    EXPECT_FALSE(animator()->GetBool("Jumping"));
    EXPECT_FLOAT_EQ(node()->LocalPosition().y, 0.0f);
}

TEST_F(RunnerTest, AtTopSpeedJumpsAndSlidesLastTwiceTheirLength) {
    StartRun(/*maxSpeed*/ 5.1f);
    Step(90);
    ASSERT_FLOAT_EQ(track->speedRatio(), 1.0f);
    for (bool jump : {true, false}) {
        float start = track->worldDistance(), seen = start;
        if (jump)
            controller->Jump();
        else
            controller->Slide();
        EXPECT_NEAR(animator()->GetFloat("JumpSpeed"), 0.6f * 5.1f / 4.0f, 1e-4f);
        int frames = 0;
        while ((jump ? controller->isJumping() : controller->isSliding()) && frames < 100) {
            seen = track->worldDistance();
            Step();
            ++frames;
        }
        EXPECT_GE(seen - start, 4.0f) << (jump ? "jump" : "slide");
        EXPECT_LT(seen - start, 4.0f + 5.1f / 30.0f) << (jump ? "jump" : "slide");
    }
}

// Before the run moves its speed is 0, below the minimum: a slide or jump then once had a
// length of 0 and an animation speed of 0 / 0, which read past the end of the clip's keys.
TEST_F(RunnerTest, ASlideOrJumpBeforeTheRunMovesHasItsBaseLength) {
    StartRun(10.0f, /*countdown*/ false);
    Step(5);
    ASSERT_FALSE(track->isMoving());
    ASSERT_LT(track->speed(), track->minSpeed);
    EXPECT_EQ(track->speedRatio(), 0.0f);
    controller->Slide();
    EXPECT_TRUE(std::isfinite(animator()->GetFloat("JumpSpeed")));
    Step(30);
    controller->Jump();
    EXPECT_TRUE(std::isfinite(animator()->GetFloat("JumpSpeed")));
}

TEST_F(RunnerTest, JumpingEndsASlideButSlidingKeepsTheJump) {
    StartRun();
    controller->Slide();
    ASSERT_TRUE(controller->isSliding());
    EXPECT_FLOAT_EQ(box->size.y, 0.6f);
    controller->Jump();
    EXPECT_FALSE(controller->isSliding());
    EXPECT_FLOAT_EQ(box->size.y, 1.2f);
    EXPECT_TRUE(controller->isJumping());
    Step(2);
    controller->Slide();
    EXPECT_TRUE(controller->isSliding());
    EXPECT_TRUE(controller->isJumping());
    EXPECT_TRUE(animator()->GetBool("Sliding"));
}

TEST_F(RunnerTest, AStoppedTrackIgnoresLanesAndEndsJumps) {
    StartRun();
    controller->laneChangeSpeed = 1000.0f;
    controller->Jump();
    Step(3);
    ASSERT_GT(node()->LocalPosition().y, 0.1f);
    controller->StopMoving();
    EXPECT_FALSE(track->isMoving());
    EXPECT_FALSE(animator()->GetBool("Moving"));
    Step();
    EXPECT_FALSE(controller->isJumping()) << "a jump in progress ends at once";
    EXPECT_FLOAT_EQ(node()->LocalPosition().y, 0.0f);
    Drag(k_Centre, k_Centre + glm::vec2(0, 200));
    EXPECT_EQ(controller->currentLane(), 1) << "no lane change while stopped";
    int slides = Count("slide");
    EXPECT_EQ(slides, 0) << "a refused change while stopped plays nothing";

    // A tap while stopped plays the jump sound, and the jump ends within the same update:
    // the character never leaves the ground.
    int jumps = Count("jump");
    input.Queue().PointerDown(0, k_Centre);
    Step();
    input.Queue().PointerUp(0, k_Centre);
    Step();
    EXPECT_EQ(Count("jump"), jumps + 1);
    EXPECT_FALSE(controller->isJumping());
    EXPECT_FALSE(animator()->GetBool("Jumping"));
    EXPECT_FLOAT_EQ(node()->LocalPosition().y, 0.0f);
}

TEST_F(RunnerTest, TheShadowSitsOnTheObstacleSurfaceBelowOrJustAboveTheGround) {
    StartRun();
    Entity* shadow = engine->CreateEntity("Shadow");
    controller->blobShadow = shadow;
    Step();
    controller->GetEntity()->SetActive(false);
    EXPECT_FALSE(shadow->ActiveSelf()) << "no shadow between runs";
    controller->GetEntity()->SetActive(true);
    EXPECT_TRUE(shadow->ActiveSelf());
    glm::vec3 at = node()->Position();
    EXPECT_NEAR(shadow->Position().x, at.x, 1e-4f);
    EXPECT_NEAR(shadow->Position().z, at.z, 1e-4f);
    EXPECT_FLOAT_EQ(shadow->Position().y, 0.01f);

    // A surface on the obstacle layer under the whole stretch ahead, its top at -0.2.
    Entity* floor = engine->CreateEntity("Floor");
    floor->layer = 9;
    floor->SetPosition({0, -0.7f, at.z + 20});
    floor->AddComponent<BoxCollider>()->size = {4, 1, 60};
    Step();
    EXPECT_NEAR(shadow->Position().y, -0.19f, 1e-4f);
    EXPECT_NEAR(shadow->Position().z, node()->Position().z, 1e-4f);
}

}  // namespace
}  // namespace qmx::test
