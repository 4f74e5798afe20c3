#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/FixedStepClock.h"

namespace qmx::test {
namespace {

constexpr float k_Step = FixedStepClock::k_Step;

// Display frames of a steady rate: the steps over a long stretch match the wall time, and no
// frame runs a burst.
TEST(FixedStepClock, StepsKeepUpWithTheDisplayAtAnyRate) {
    struct Case {
        float hz;
        int minPerFrame, maxPerFrame;
    };
    const std::vector<Case> cases = {
        {30.0f, 1, 1}, {29.0f, 1, 2}, {60.0f, 0, 1}, {144.0f, 0, 1}, {20.0f, 1, 2}, {12.0f, 2, 3},
    };
    for (const Case& c : cases) {
        FixedStepClock clock;
        const int frames = static_cast<int>(c.hz * 60.0f);  // one minute
        int steps = 0;
        for (int i = 0; i < frames; ++i) {
            int n = clock.Take(1.0f / c.hz);
            EXPECT_GE(n, c.minPerFrame) << c.hz << " Hz, frame " << i;
            EXPECT_LE(n, c.maxPerFrame) << c.hz << " Hz, frame " << i;
            steps += n;
        }
        EXPECT_NEAR(steps, 1800, 1) << c.hz << " Hz";
        EXPECT_LT(std::fabs(clock.carried()), 0.5f * k_Step + 1e-6f) << c.hz << " Hz";
    }
}

// A jittery 30 Hz display (frames 25 to 42 ms) still runs one step per frame nearly always.
TEST(FixedStepClock, JitterAroundOneStepGivesOneStep) {
    FixedStepClock clock;
    const float frames[] = {0.031f, 0.036f, 0.033f, 0.029f, 0.038f, 0.030f, 0.034f, 0.033f};
    for (float f : frames) EXPECT_EQ(clock.Take(f), 1) << f;
}

TEST(FixedStepClock, StallsAreCutAndNonsenseIsNoTime) {
    FixedStepClock clock;
    EXPECT_EQ(clock.Take(5.0f), FixedStepClock::k_MaxStepsPerFrame);
    EXPECT_EQ(clock.Take(k_Step), 1) << "the stall is not owed afterwards";
    FixedStepClock other;
    EXPECT_EQ(other.Take(-1.0f), 0);
    EXPECT_EQ(other.Take(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(other.carried(), 0.0f);
    EXPECT_EQ(other.Take(k_Step), 1);
}

// Watching fast: twice and four times the steps for the same wall time, and back.
TEST(FixedStepClock, SpeedMultipliesTheSteps) {
    for (int speed : {2, 4}) {
        FixedStepClock::SetSpeed(speed);
        FixedStepClock clock;
        int steps = 0;
        for (int i = 0; i < 300; ++i) steps += clock.Take(1.0f / 30.0f);
        EXPECT_EQ(steps, 300 * speed) << speed;
    }
    FixedStepClock::SetSpeed(100);
    EXPECT_EQ(FixedStepClock::speed(), 8);
    FixedStepClock::SetSpeed(1);
    FixedStepClock clock;
    EXPECT_EQ(clock.Take(1.0f / 30.0f), 1);
}

}  // namespace
}  // namespace qmx::test
