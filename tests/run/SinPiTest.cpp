#include <gtest/gtest.h>

#include <cmath>

#include "run/SinPi.h"

namespace qmx::test {
namespace {

// Close to the library's sine everywhere a jump goes (and beyond), odd, and zero where a jump
// meets the track.
TEST(SinPi, FollowsTheSineAndKeepsItsShape) {
    for (int i = -2000; i <= 2000; ++i) {
        const float t = static_cast<float>(i) / 997.0f;
        const double want = std::sin(3.14159265358979323846 * static_cast<double>(t));
        EXPECT_NEAR(SinPi(t), want, 2e-7) << "t " << t;
        EXPECT_EQ(SinPi(-t), -SinPi(t)) << "t " << t;
    }
    for (float t : {0.0f, 1.0f, 2.0f, -1.0f, 7.0f}) EXPECT_EQ(SinPi(t), 0.0f) << "t " << t;
    // A jump's arc rises all the way to the middle and falls all the way back.
    for (int i = 0; i < 100; ++i) {
        const float t = static_cast<float>(i) / 200.0f;
        EXPECT_LT(SinPi(t), SinPi(t + 0.005f)) << "t " << t;
        EXPECT_GT(SinPi(0.5f + t), SinPi(0.5f + t + 0.005f)) << "t " << t;
    }
}

}  // namespace
}  // namespace qmx::test
