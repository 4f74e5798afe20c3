// The runner played the player's way: a gamepad through the input interface, rebound keys,
// the sideways touch layout and hold to slide.
#include <gtest/gtest.h>

#include <functional>

#include "RunnerFixture.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualPad.h"
#include "profile/OptionsApply.h"
#include "profile/PlayerOptions.h"

namespace qmx::test {
namespace {

const glm::vec2 k_Centre{400, 300};

// PlayerOptions is one shared object, so these tests change it in place and rely on TearDown to
// undo that.
class PlayerControlsTest : public RunnerTest {
protected:
    // Resetting the options alone would leave a rebound key in force, so the defaults are applied
    // too, before the next test starts.
    void TearDown() override {
        PlayerOptions::Get() = PlayerOptions{};
        ApplyPlayerOptions(PlayerOptions::Get());
        RunnerTest::TearDown();
    }
    // The key-up is queued after the step, so the caller checks the frame that saw the press, and
    // the release is seen only on the next Step.
    void Press(Key k) {
        input.Queue().KeyDown(k);
        Step();
        input.Queue().KeyUp(k);
    }
    // The 200-frame cap keeps a jump or slide that never ends from hanging the test; the caller's
    // next expectation then has to catch it.
    void WaitLanded() {
        for (int i = 0; i < 200 && (controller->isJumping() || controller->isSliding()); ++i)
            Step();
    }
};

TEST_F(PlayerControlsTest, AGamepadPlaysTheRunner) {
    StartRun();
    VirtualPad& pad = input.VirtualGamepad();
    pad.Connect(true);
    pad.Press(PadButton::DpadRight);
    Step();
    EXPECT_EQ(controller->currentLane(), 2);
    // Held for three frames, it must move from lane 2 to 1 and no further; a repeat on each frame
    // would end in lane 0.
    pad.SetAxis(PadAxis::LeftX, -1.0f);  // the stick, pushed and held: one lane
    Step(3);
    pad.SetAxis(PadAxis::LeftX, 0.0f);
    Step();
    EXPECT_EQ(controller->currentLane(), 1);
    pad.Press(PadButton::A);
    Step();
    EXPECT_TRUE(controller->isJumping());
    WaitLanded();
    pad.Press(PadButton::B);
    Step();
    EXPECT_TRUE(controller->isSliding());
    WaitLanded();
    // Up and down on the d-pad and on the stick, as A and B.
    struct Case {
        const char* what;
        std::function<void(bool)> push;
        bool jumps;
    } cases[] = {
        {"d-pad up", [&](bool on) { pad.Hold(PadButton::DpadUp, on); }, true},
        {"d-pad down", [&](bool on) { pad.Hold(PadButton::DpadDown, on); }, false},
        {"stick up", [&](bool on) { pad.SetAxis(PadAxis::LeftY, on ? 0.9f : 0.0f); }, true},
        {"stick down", [&](bool on) { pad.SetAxis(PadAxis::LeftY, on ? -0.9f : 0.0f); }, false},
    };
    for (const Case& c : cases) {
        c.push(true);
        Step();
        // Let go without a step, so the checks below still see the frame of the push; WaitLanded's
        // first step takes in the release.
        c.push(false);
        EXPECT_EQ(controller->isJumping(), c.jumps) << c.what;
        EXPECT_EQ(controller->isSliding(), !c.jumps) << c.what;
        EXPECT_EQ(controller->currentLane(), 1) << c.what;
        WaitLanded();
    }
}

TEST_F(PlayerControlsTest, AReboundJumpKeyJumpsAndResetRestoresTheDefault) {
    StartRun();
    PlayerOptions& o = PlayerOptions::Get();
    // Assigning replaces the whole list of keys for the action, which is why Up stops jumping once
    // the options are applied.
    o.keys["Jump"] = {Key::J};
    ApplyPlayerOptions(o);
    Press(Key::Up);
    Step();
    EXPECT_FALSE(controller->isJumping()) << "up is no longer jump";
    Press(Key::J);
    EXPECT_TRUE(controller->isJumping());
    WaitLanded();
    o.ResetControls();
    ApplyPlayerOptions(o);
    Press(Key::J);
    Step();
    EXPECT_FALSE(controller->isJumping());
    Press(Key::Up);
    EXPECT_TRUE(controller->isJumping());
}

TEST_F(PlayerControlsTest, SidewaysSwipesChangeLaneUpJumpsDownSlides) {
    StartRun();
    // Set without ApplyPlayerOptions: the very next drag must already follow the new layout.
    PlayerOptions::Get().touchLayout = TouchLayout::Sideways;
    Drag(k_Centre, k_Centre + glm::vec2(200, 0));
    EXPECT_EQ(controller->currentLane(), 2);
    EXPECT_FALSE(controller->isSliding());
    // Two drags, because each moves one lane: 2 to 1, then 1 to 0.
    Drag(k_Centre, k_Centre + glm::vec2(-200, 0));
    Drag(k_Centre, k_Centre + glm::vec2(-200, 0));
    EXPECT_EQ(controller->currentLane(), 0);
    Drag(k_Centre, k_Centre + glm::vec2(0, 200));
    EXPECT_TRUE(controller->isJumping());
    EXPECT_EQ(controller->currentLane(), 0) << "a vertical swipe no longer changes lane";
    WaitLanded();
    Drag(k_Centre, k_Centre + glm::vec2(0, -200));
    EXPECT_TRUE(controller->isSliding());
}

TEST_F(PlayerControlsTest, AssistStopsTheSpeedHalfWay) {
    StartRun(/*maxSpeed*/ 5.1f);
    PlayerOptions::Get().assist = true;
    // 150 frames of 1/30 s are 5 s, enough to reach the halfway cap and stay there.
    Step(150);
    float half = track->minSpeed + (track->maxSpeed - track->minSpeed) * 0.5f;
    EXPECT_NEAR(track->speed(), half, 1e-4f);
    EXPECT_NEAR(track->speedRatio(), 0.5f, 1e-4f);
    // The cap lifts within the same run, and the speed climbs on to maxSpeed.
    PlayerOptions::Get().assist = false;
    Step(150);
    EXPECT_FLOAT_EQ(track->speed(), track->maxSpeed);
}

TEST_F(PlayerControlsTest, HoldToSlideSlidesWhileHeld) {
    StartRun();
    // Returns how many steps ended with the slide still on. The key is down for exactly holdFrames
    // steps: with 120, steps 0 to 119 see it held and step 120 sees it released.
    auto framesSliding = [&](int holdFrames) {
        input.Queue().KeyDown(Key::Down);
        int frames = 0;
        for (; frames < 300; ++frames) {
            if (frames == holdFrames) input.Queue().KeyUp(Key::Down);
            Step();
            if (!controller->isSliding()) break;
        }
        // A slide that ended before the release leaves the key down; it is lifted here so that the
        // next call starts with a fresh press.
        if (frames < holdFrames) input.Queue().KeyUp(Key::Down);
        Step();
        return frames;
    };
    // Measured before the option is switched on, as the yardstick for the short press at the end.
    int normal = framesSliding(120);
    EXPECT_LT(normal, 120) << "without the option a slide ends at its length";
    PlayerOptions::Get().holdToSlide = true;
    int held = framesSliding(120);
    EXPECT_GE(held, 120);
    EXPECT_LE(held, 122) << "and ends once let go";
    int tapped = framesSliding(1);
    EXPECT_NEAR(tapped, normal, 2) << "a short press still slides its whole length";
}

}  // namespace
}  // namespace qmx::test
