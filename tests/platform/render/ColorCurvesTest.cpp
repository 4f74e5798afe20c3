/*
 * Checks the colour curves and the lookup table baked from them. The curves are static and shared,
 * so TearDown resets them after each test. The table is a snapshot with four bytes per entry, and
 * a changed curve shows up in it after another Bake.
 */
#include <gtest/gtest.h>

#include "platform/render/ColorCurves.h"

namespace qmx::test {
namespace {

class ColorCurvesTest : public ::testing::Test {
protected:
    void TearDown() override { ColorCurves::Reset(); }
    // The night inversion as the day/night cycle sets it: flat keys (0, t) and (1, 1 - t).
    static void Night(float t) {
        for (AnimationCurve* c : {&ColorCurves::red, &ColorCurves::green, &ColorCurves::blue}) {
            // A key is time, value and two tangents. With zero tangents the curve eases between
            // its ends instead of running straight, even at t = 0.
            c->MoveKey(0, {0.0f, t, 0.0f, 0.0f});
            c->MoveKey(1, {1.0f, 1.0f - t, 0.0f, 0.0f});
        }
    }
    ColorCurves::Table table{};
};

TEST_F(ColorCurvesTest, IdentityByDefaultSoTheEffectIsOff) {
    ColorCurves::Bake(table);
    EXPECT_TRUE(ColorCurves::IsIdentity(table));
    for (int i : {0, 1, 77, 128, 254, 255}) EXPECT_EQ(table[i * 4], i);
    ColorCurves::green.MoveKey(1, {1.0f, 0.9f, 0.9f, 0.9f});
    ColorCurves::Bake(table);
    EXPECT_FALSE(ColorCurves::IsIdentity(table));
    ColorCurves::Reset();
    ColorCurves::Bake(table);
    EXPECT_TRUE(ColorCurves::IsIdentity(table));
}

TEST_F(ColorCurvesTest, FullNightInvertsEveryChannel) {
    Night(1.0f);
    ColorCurves::Bake(table);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(table[0 * 4 + c], 255);
        EXPECT_EQ(table[255 * 4 + c], 0);
        // Input 128 / 255 is just past the middle, so the falling curve gives about 0.497, and
        // 0.497 * 255 rounds to 127.
        EXPECT_EQ(table[128 * 4 + c], 127);  // flat keys: the S-curve crosses the middle
        EXPECT_GT(table[40 * 4 + c], table[200 * 4 + c]);
    }
    EXPECT_EQ(table[3], 255) << "alpha untouched";
    // Halfway both keys sit at one half: a flat grey.
    Night(0.5f);
    ColorCurves::Bake(table);
    for (int i : {0, 60, 200, 255}) EXPECT_EQ(table[i * 4 + 1], 128);
}

TEST_F(ColorCurvesTest, HermiteEvaluation) {
    struct Case {
        AnimationCurve curve;
        float t, expected;
    };
    Case cases[] = {
        {AnimationCurve::Linear(0, 0, 1, 1), 0.3f, 0.3f},
        {AnimationCurve::Linear(0, 2, 4, 0), 1.0f, 1.5f},
        {AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}}), 0.25f, 0.15625f},  // smoothstep
        {AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}}), -3.0f, 0.0f},      // before the first key
        {AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}}), 7.0f, 1.0f},       // after the last
        {AnimationCurve({{1, 5, 0, 0}, {0, 1, 0, 0}}), 0.5f, 3.0f},       // keys sorted by time
        {AnimationCurve({{0, 0, 1, 1}, {0.5f, 1, 0, 0}, {1, 0, -1, -1}}), 0.5f, 1.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f) << c.t;

    AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
    // Moving the first key to time 2 puts it behind the one at time 1, so MoveKey returns its new
    // index. Callers must use that index afterwards.
    EXPECT_EQ(curve.MoveKey(0, {2.0f, 3.0f, 0, 0}), 1) << "a moved key keeps the order";
    EXPECT_FLOAT_EQ(curve[0].time, 1.0f);
    EXPECT_EQ(curve.Length(), 2u);
}

}  // namespace
}  // namespace qmx::test
