// The world's share of the screen under frames that run long, keep to their budget, or swing.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/RenderScaleGovernor.h"

namespace qmx::test {
namespace {

constexpr float k_Budget = 1.0f / 60.0f;

// Frames of `seconds` until the share changes (or `limit` frames): how many it took.
int FramesUntilChange(RenderScaleGovernor& g, float seconds, int limit = 5000) {
    float was = g.scale();
    for (int i = 1; i <= limit; ++i)
        if (g.Frame(seconds, k_Budget) != was) return i;
    return -1;
}

TEST(RenderScaleGovernorTest, KeepsTheCapWhileFramesKeepToTheirBudget) {
    RenderScaleGovernor g;
    g.SetRange(1.0f / 3.0f, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(g.scale(), 2.0f / 3.0f);
    for (float t : {k_Budget, k_Budget * 1.2f, k_Budget * 0.5f}) {
        EXPECT_EQ(FramesUntilChange(g, t, 3000), -1) << t;
        EXPECT_FLOAT_EQ(g.scale(), 2.0f / 3.0f);
    }
}

TEST(RenderScaleGovernorTest, LongFramesStepDownToTheFloorAndOnTimeFramesClimbBack) {
    RenderScaleGovernor g;
    g.SetRange(1.0f / 3.0f, 2.0f / 3.0f);
    float last = g.scale();
    int steps = 0;
    while (FramesUntilChange(g, k_Budget * 2.0f, 200) > 0) {
        EXPECT_LT(g.scale(), last);
        EXPECT_NEAR(g.scale(), std::max(1.0f / 3.0f, last * RenderScaleGovernor::k_Down), 1e-6f);
        last = g.scale();
        ++steps;
    }
    EXPECT_FLOAT_EQ(g.scale(), 1.0f / 3.0f) << "never below the floor";
    EXPECT_EQ(steps, 5);  // 2/3 x 0.85^n reaches 1/3 on the fifth step
    // Back on time: a first try after k_FirstTry frames on time, then up to the cap.
    int first = FramesUntilChange(g, k_Budget);
    EXPECT_GE(first, RenderScaleGovernor::k_FirstTry);
    EXPECT_LE(first, RenderScaleGovernor::k_FirstTry + 40);  // the smoothed time coming down
    while (FramesUntilChange(g, k_Budget, 1000) > 0) {
    }
    EXPECT_FLOAT_EQ(g.scale(), 2.0f / 3.0f);
}

TEST(RenderScaleGovernorTest, ATryThatDoesNotHoldMakesTheNextWaitTwiceAsLong) {
    RenderScaleGovernor g;
    g.SetRange(0.5f, 1.0f);
    ASSERT_GT(FramesUntilChange(g, k_Budget * 2.0f), 0);  // down once
    float low = g.scale();
    int waits[3];
    for (int& wait : waits) {
        wait = FramesUntilChange(g, k_Budget);  // on time until it tries a step up
        ASSERT_GT(g.scale(), low);
        ASSERT_GT(FramesUntilChange(g, k_Budget * 2.0f, 200), 0);  // which runs long at once
        ASSERT_FLOAT_EQ(g.scale(), std::max(0.5f, low * 1.1f * RenderScaleGovernor::k_Down));
        low = g.scale();
    }
    // Each wait is the settling and the smoothed time coming down, then the frames on time it
    // asks for: 120, 240, 480.
    EXPECT_NEAR(waits[1] - waits[0], RenderScaleGovernor::k_FirstTry, 3);
    EXPECT_NEAR(waits[2] - waits[1], 2 * RenderScaleGovernor::k_FirstTry, 3);
}

}  // namespace
}  // namespace qmx::test
