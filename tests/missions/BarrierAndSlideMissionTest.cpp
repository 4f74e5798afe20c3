// The two missions that watch the runner's moves, on a real run: distance slid, and all-lane
// barriers jumped over (each once, other obstacles never).
#include "../character/RunnerFixture.h"
#include "missions/BarrierJumpMission.h"
#include "missions/SlidingMission.h"
#include "track/Obstacle.h"

namespace qmx::test {
namespace {

class MoveMissionTest : public RunnerTest {
protected:
    template <class M>
    M* AddMission(float max) {
        auto m = std::make_unique<M>();
        m->max = max;
        M* raw = m.get();
        PlayerData::Get().missions.push_back(std::move(m));
        return raw;
    }
    // An obstacle across the track `ahead` units on, its box from the ground up.
    template <class O>
    Entity* Obstacle(float ahead, float height) {
        Entity* e = engine->CreateEntity("Obstacle");
        e->layer = 9;
        e->SetPosition(controller->GetEntity()->Position() + glm::vec3(0, 0, ahead));
        e->AddComponent<O>();
        auto* c = e->AddComponent<BoxCollider>();
        c->isTrigger = true;
        c->center = {0, height / 2, 0};
        c->size = {3.3f, height, 0.35f};
        return e;
    }
};

TEST_F(MoveMissionTest, SlidingAddsTheDistanceSlid) {
    PlayerData::Get().missions.clear();
    auto* slide = AddMission<SlidingMission>(20);
    StartRun();
    Step(10);
    EXPECT_FLOAT_EQ(slide->progress, 0.0f);
    float before = track->worldDistance();
    controller->Slide();
    while (controller->isSliding()) Step();
    float slid = track->worldDistance() - before;
    EXPECT_NEAR(slide->progress, slid, track->speed() / 30.0f * 1.01f);
    EXPECT_GT(slide->progress, controller->slideLength * 0.9f);
    float after = slide->progress;
    Step(10);
    EXPECT_FLOAT_EQ(slide->progress, after) << "running adds nothing";
}

TEST_F(MoveMissionTest, EachBarrierJumpedOverCountsOnce) {
    PlayerData::Get().missions.clear();
    auto* barriers = AddMission<BarrierJumpMission>(20);
    StartRun();
    controller->CheatInvincible(true);  // only the mission is watched here
    Obstacle<AllLaneObstacle>(3, 0.56f);
    Obstacle<SimpleBarricade>(8, 0.56f);
    Obstacle<AllLaneObstacle>(13, 0.56f);
    for (float at : {3.0f, 8.0f, 13.0f}) {
        // Take off so that the apex is over the obstacle.
        while (track->worldDistance() < at - controller->jumpLength / 2 - 0.4f) Step();
        controller->Jump();
        while (controller->isJumping()) Step();
    }
    EXPECT_FLOAT_EQ(barriers->progress, 2.0f) << "two barriers, the barricade does not count";
}

}  // namespace
}  // namespace qmx::test
