// The run's on-screen answers: the model eases across lanes while the collider node keeps the
// simulation's pace, a hit knocks back, shakes and flashes (gently with "Reduce motion"), a
// pickup shows "+1" and sparkles, and wind lines show only near the top speed.
#include <cmath>

#include "RunnerFixture.h"
#include "character/RunnerFeedback.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Overlay.h"
#include "platform/services/Comfort.h"

namespace qmx::test {
namespace {

class FeedbackTest : public RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        Screen::width = 1280;
        Screen::height = 720;
    }
    void TearDown() override {
        Comfort::reduceMotion = false;
        RunnerTest::TearDown();
    }
    // A run with the feedback on the runner (the main camera rides with it; lanes change at
    // the runner scene's speed) and a sparkle pool.
    void StartWithFeedback(float maxSpeed = 10.0f) {
        StartRun(maxSpeed);
        controller->laneChangeSpeed = 10.0f;
        Entity* runner = controller->GetEntity();
        camera = Camera::Main();
        ASSERT_TRUE(camera && camera->GetEntity()->Parent() == runner);
        cameraBase = camera->GetEntity()->LocalPosition();
        Entity* fx = engine->CreateEntity("Sparkle", runner);
        sparkle = fx->AddComponent<ParticleSystem>();
        sparkle->loop = sparkle->playOnAwake = false;
        sparkle->emissionRate = 0.0f;
        sparkle->maxParticles = 20;
        feedback = runner->AddComponent<RunnerFeedback>();
        feedback->controller = controller;
        feedback->sparkle = sparkle;
        Step();  // the first frame takes the run as it finds it
    }
    Entity* model() const { return controller->character.Get()->GetEntity(); }

    glm::vec3 cameraBase{0.0f};
    RunnerFeedback* feedback = nullptr;
    Camera* camera = nullptr;
    ParticleSystem* sparkle = nullptr;
};

TEST_F(FeedbackTest, TheModelArcsAcrossALaneOverSeveralFramesWhileTheNodeKeepsItsPace) {
    StartWithFeedback();
    const float lane = track->laneOffset;
    controller->ChangeLane(1);
    int between = 0, nodeFrames = 0;
    float highest = 0.0f, lastX = 0.0f;
    bool leaned = false;
    for (int i = 0; i < 20; ++i) {
        Step();
        float nodeX = node()->LocalPosition().x;
        if (nodeX < lane - 1e-4f) ++nodeFrames;
        float x = nodeX + feedback->modelOffset().x;
        EXPECT_GE(x, lastX - 1e-5f) << "frame " << i << ": the model went back";
        lastX = x;
        if (x > 0.02f * lane && x < 0.98f * lane) ++between;
        highest = std::max(highest, feedback->modelOffset().y);
        leaned = leaned || std::fabs(glm::eulerAngles(model()->LocalRotation()).z) > 0.05f;
    }
    // The node glides at the controller's own speed (10 units a second: three frames a lane).
    EXPECT_LE(nodeFrames, 3);
    EXPECT_GE(between, 3) << "the change must show in-between frames";
    EXPECT_GT(highest, 0.1f) << "no arc";
    EXPECT_TRUE(leaned) << "no lean into the change";
    EXPECT_NEAR(lastX, lane, 1e-3f);
    EXPECT_NEAR(feedback->modelOffset().y, 0.0f, 1e-3f) << "the arc must land";
}

class HitFeedbackTest : public FeedbackTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HitFeedbackTest, KnocksBackAndShakesAndFlashesButGentlyWithReduceMotion) {
    const bool reduce = GetParam();
    Comfort::reduceMotion = reduce;
    StartWithFeedback();
    controller->SetCurrentLife(controller->currentLife() - 1);
    float firstFlash = -1.0f, deepest = 0.0f;
    int shaken = 0;
    for (int i = 0; i < 30; ++i) {
        Step();
        if (firstFlash < 0.0f) firstFlash = feedback->flashAlpha();
        deepest = std::min(deepest, feedback->modelOffset().z);
        if (glm::length(camera->GetEntity()->LocalPosition() - cameraBase) > 1e-4f) ++shaken;
    }
    EXPECT_LT(deepest, -0.3f) << "no knock-back";
    EXPECT_NEAR(feedback->modelOffset().z, 0.0f, 1e-3f) << "the hero must come back";
    EXPECT_FLOAT_EQ(feedback->flashAlpha(), 0.0f) << "the flash must end";
    if (reduce) {
        EXPECT_EQ(shaken, 0);
        EXPECT_LT(firstFlash, 0.15f) << "no sudden flash";
    } else {
        EXPECT_GE(shaken, 3);
        EXPECT_LE(shaken, 6) << "a shake of about 0.15 s";
        EXPECT_GT(firstFlash, 0.4f);
    }
    EXPECT_EQ(camera->GetEntity()->LocalPosition(), cameraBase);
}

INSTANTIATE_TEST_SUITE_P(Motion, HitFeedbackTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ReduceMotion" : "FullMotion");
                         });

TEST_F(FeedbackTest, APickupShowsAPlusOneAndSparklesAndBothGo) {
    StartWithFeedback();
    Overlay::Clear();
    controller->SetCoins(controller->coins() + 1);
    Step();
    EXPECT_EQ(feedback->floatingLabelCount(), 1);
    EXPECT_GT(sparkle->particleCount(), 0);
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_EQ(feedback->floatingLabelCount(), 0);
    EXPECT_EQ(sparkle->particleCount(), 0);
    // A premium pickup answers the same way; a quick run of them counts up on one label
    // instead of stacking ten over the hero.
    for (int i = 0; i < 10; ++i) {
        controller->SetPremium(controller->premium() + 1);
        Step();
    }
    EXPECT_EQ(feedback->floatingLabelCount(), 1);
    EXPECT_EQ(feedback->newestLabelCount(), 10);
    // Pickups far apart each get a label of their own.
    for (int i = 0; i < 30; ++i) Step();
    controller->SetCoins(controller->coins() + 1);
    Step();
    for (int i = 0; i < 12; ++i) Step();
    controller->SetCoins(controller->coins() + 2);
    Step();
    EXPECT_EQ(feedback->floatingLabelCount(), 2);
    EXPECT_EQ(feedback->newestLabelCount(), 2);
}

TEST_F(FeedbackTest, WindLinesAndAWiderViewOnlyNearTheTopSpeed) {
    StartWithFeedback(/*maxSpeed*/ 5.1f);
    const float fov = camera->fieldOfView;
    EXPECT_EQ(feedback->speedLineCount(), 0) << "at the start";
    Step(90);
    ASSERT_FLOAT_EQ(track->speedRatio(), 1.0f);
    EXPECT_GT(feedback->speedLineCount(), 0);
    EXPECT_GT(camera->fieldOfView, fov + 1.0f);
    Comfort::reduceMotion = true;
    Step();
    EXPECT_EQ(feedback->speedLineCount(), 0);
    EXPECT_FLOAT_EQ(camera->fieldOfView, fov);
}

}  // namespace
}  // namespace qmx::test
