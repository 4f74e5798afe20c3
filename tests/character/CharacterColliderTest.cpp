// Contacts of the runner's box on a real track: obstacles, lives and invincibility, the fatal
// hit's record, pickups and the magnet, the sliding box, blinking, and the hit animation that
// restarts the track.
#include "RunnerFixture.h"
#include "platform/physics/SphereCollider.h"
#include "platform/services/Comfort.h"
#include "track/Obstacle.h"

namespace qmx::test {
namespace {

class ColliderTest : public RunnerTest {
protected:
    // A one-lane barricade straight ahead of the runner, `ahead` units on.
    Entity* Barricade(float ahead) {
        Entity* e = engine->CreateEntity("Barricade");
        e->layer = 9;
        e->SetPosition(node()->Position() + glm::vec3(0, 0.5f, ahead));
        e->AddComponent<SimpleBarricade>();
        auto* c = e->AddComponent<BoxCollider>();
        c->isTrigger = true;
        c->size = {0.8f, 1, 0.3f};
        return e;
    }
    Entity* Pickup(const std::string& templ, glm::vec3 at) {
        const Template* t = TemplateLibrary::Get().Find(templ);
        Entity* e = scene->Instantiate(*t, at, glm::quat(1, 0, 0, 0));
        if (!e->GetComponent<Collider>()) {
            auto* s = e->AddComponent<SphereCollider>();
            s->radius = 0.35f;
            s->isTrigger = true;
        }
        return e;
    }
    // Frames until the track stops (a hit) or n frames have passed.
    int RunUntilStopped(int n = 120) {
        int f = 0;
        while (track->isMoving() && f < n) {
            Step();
            ++f;
        }
        return f;
    }
};

TEST_F(ColliderTest, AHitCostsALifeThenTwoSecondsOfSafety) {
    StartRun();
    Entity* first = Barricade(2);
    Entity* second = Barricade(3.5f);
    Entity* third = Barricade(16);
    ASSERT_LT(RunUntilStopped(), 120);
    EXPECT_EQ(controller->currentLife(), 2);
    EXPECT_FALSE(animator()->GetBool("Moving"));
    EXPECT_FALSE(first->GetComponent<BoxCollider>()->Enabled()) << "it cannot hit again";
    EXPECT_EQ(Count("hit"), 1);
    EXPECT_TRUE(collider()->IsInvincible());

    track->StartMove(true);  // what the hit animation's end does
    Step(15);                // through the second barricade, within the 2 s
    EXPECT_TRUE(track->isMoving());
    EXPECT_EQ(controller->currentLife(), 2);
    EXPECT_TRUE(second->GetComponent<BoxCollider>()->Enabled()) << "ignored, not spent";

    RunUntilStopped(200);  // the third comes after the safety is over
    EXPECT_EQ(controller->currentLife(), 1);
    EXPECT_FALSE(third->GetComponent<BoxCollider>()->Enabled());
}

TEST_F(ColliderTest, TheLastLifeRecordsTheFatalHit) {
    StartRun();
    controller->SetCurrentLife(1);
    controller->SetCoins(7);
    controller->SetPremium(2);
    Barricade(2);
    ASSERT_LT(RunUntilStopped(), 120);
    EXPECT_EQ(controller->currentLife(), 0);
    EXPECT_EQ(Count("death"), 1);
    EXPECT_EQ(Count("hit"), 0);
    EXPECT_FALSE(collider()->IsInvincible()) << "no safety after the last life";
    DeathEvent d = collider()->deathData();
    EXPECT_EQ(d.character, "Hero");
    EXPECT_EQ(d.obstacleType, "SimpleBarricade");
    EXPECT_EQ(d.themeUsed, "T");
    EXPECT_EQ(d.coins, 7);
    EXPECT_EQ(d.premium, 2);
    EXPECT_EQ(d.score, track->score());
    EXPECT_FLOAT_EQ(d.worldDistance, track->worldDistance());
}

// With "Reduce motion": no blinking (a steady tint for the same time) and no vibration on a
// hit; without it a hit asks the device for one short buzz.
TEST_F(ColliderTest, AHitVibratesAndReducedMotionNeitherBlinksNorVibrates) {
    StartRun();
    int before = Comfort::VibrationCount();
    Barricade(2);
    ASSERT_LT(RunUntilStopped(), 120);
    EXPECT_EQ(Comfort::VibrationCount(), before + 1);

    Comfort::reduceMotion = true;
    collider()->SetInvincibleExplicit(false);
    Frames(1);
    track->StartMove(true);
    Barricade(3);
    ASSERT_LT(RunUntilStopped(), 120);
    EXPECT_EQ(controller->currentLife(), 1);
    EXPECT_EQ(Comfort::VibrationCount(), before + 1) << "no buzz with reduced motion";
    const int id = RenderSettings::GlobalId("_BlinkingValue");
    std::set<float> seen;
    for (int i = 0; i < 20; ++i) {
        Frames(1, 0.05f);
        if (collider()->IsInvincible()) seen.insert(RenderSettings::GetGlobalFloat(id));
    }
    Comfort::reduceMotion = false;
    EXPECT_EQ(seen.size(), 1u) << "one steady value, no blinking";
    EXPECT_GT(*seen.begin(), 0.0f);
}

TEST_F(ColliderTest, CheatInvincibilityRunsThroughObstacles) {
    StartRun();
    controller->CheatInvincible(true);
    Entity* b = Barricade(2);
    Step(40);
    EXPECT_TRUE(track->isMoving());
    EXPECT_EQ(controller->currentLife(), 3);
    EXPECT_TRUE(b->GetComponent<BoxCollider>()->Enabled());
}

TEST_F(ColliderTest, FruitGoesBackToThePoolAndPremiumIsDestroyed) {
    StartRun();
    glm::vec3 at = node()->Position() + glm::vec3(0, 0.5f, 2);
    Entity* fruit = Coin::coinPool->Get(at, glm::quat(1, 0, 0, 0));
    Ref<Entity> gem = Pickup("Gem", at + glm::vec3(0, 0, 1.5f));
    size_t freeBefore = Coin::coinPool->FreeCount();
    Step(30);
    EXPECT_EQ(controller->coins(), 1);
    EXPECT_EQ(controller->premium(), 1);
    EXPECT_FALSE(fruit->ActiveSelf()) << "back in the pool";
    EXPECT_EQ(Coin::coinPool->FreeCount(), freeBefore + 1);
    EXPECT_FALSE(gem.Get()) << "premium is destroyed";
    EXPECT_EQ(Count("coin"), 1);
    EXPECT_EQ(Count("premium"), 1);
    EXPECT_TRUE(track->isMoving()) << "pickups never stop the run";
}

TEST_F(ColliderTest, TheMagnetPullsFruitInToBeCollectedOnce) {
    StartRun();
    // Off to the side, where the runner would never touch it.
    Entity* fruit = Coin::coinPool->Get(node()->Position() + glm::vec3(3, 0.5f, 1), {1, 0, 0, 0});
    collider()->magnetCoins.push_back(fruit);
    Step(20);
    EXPECT_EQ(controller->coins(), 1);
    EXPECT_TRUE(collider()->magnetCoins.empty());
    EXPECT_FALSE(fruit->ActiveSelf());
    Step(20);
    EXPECT_EQ(controller->coins(), 1);
}

TEST_F(ColliderTest, SlidingHalvesTheBoxDownwardsAndStandingRestoresItExactly) {
    StartRun();
    box->center = {0.1f, 0.7f, 0.2f};
    box->size = {0.6f, 1.3f, 0.8f};
    collider()->Slide(true);
    EXPECT_FLOAT_EQ(box->size.y, 0.65f);
    EXPECT_FLOAT_EQ(box->center.y - box->size.y / 2, 0.7f - 1.3f / 2) << "the bottom stays";
    EXPECT_FLOAT_EQ(box->center.y + box->size.y / 2, 0.7f) << "the top drops to the old centre";
    collider()->Slide(false);
    EXPECT_EQ(box->center, glm::vec3(0.1f, 0.7f, 0.2f));
    EXPECT_EQ(box->size, glm::vec3(0.6f, 1.3f, 0.8f));
}

TEST_F(ColliderTest, InvincibilityBlinksEveryTenthOfASecondThenClears) {
    StartRun();
    collider()->SetInvincible(0.575f);
    const int id = RenderSettings::GlobalId("_BlinkingValue");
    std::string seen;
    for (int i = 0; i < 16; ++i) {
        Frames(1, 0.05f);  // steps of 0.05 s: a flip once 0.15 s have gathered
        seen += RenderSettings::GetGlobalFloat(id) > 0.5f ? '1' : '0';
    }
    EXPECT_EQ(seen, "1100011100000000") << "flips on every third step, cleared after 0.575 s";
    EXPECT_FALSE(collider()->IsInvincible());

    // Clearing it from outside ends the routine at its next step.
    collider()->SetInvincible(5.0f);
    Frames(2, 0.05f);
    collider()->SetInvincibleExplicit(false);
    Frames(1, 0.05f);
    EXPECT_FLOAT_EQ(RenderSettings::GetGlobalFloat(id), 0.0f);
    EXPECT_FALSE(collider()->IsInvincible());
}

TEST_F(ColliderTest, LeavingTheHitAnimationRestartsTheTrackUnlessDead) {
    StartRun();
    // The character's hit state carries RestartRunning and is left by exit time.
    Json j = ParseJson(R"({"parameters": [{"name": "Dead", "type": "bool"},
        {"name": "Moving", "type": "bool"}, {"name": "Hit", "type": "trigger"}],
        "layers": [{"name": "Base", "default": "Run", "states": [
            {"name": "Run", "clip": {"length": 1, "loop": true, "curves": []}},
            {"name": "Hurt", "clip": {"length": 0.5, "curves": []},
             "behaviours": [{"type": "RestartRunning"}]},
            {"name": "Dead"}],
        "transitions": [
            {"from": "Any", "to": "Dead", "conditions": [{"parameter": "Dead", "mode": "if"}]},
            {"from": "Any", "to": "Hurt", "conditions": [{"parameter": "Hit", "mode": "if"}]},
            {"from": "Hurt", "to": "Run", "exitTime": 1.0}]}]})",
                       nullptr)
                 .value();
    animatorController = AnimatorController::FromJson("Hurt", j, "hurt.json");
    animator()->controller = animatorController.get();
    animator()->Rebind();
    Step(3);
    float speedBefore = track->speed();
    Barricade(2);
    ASSERT_LT(RunUntilStopped(), 120);
    int stopped = 0;
    while (!track->isMoving() && stopped < 60) {
        Step();
        ++stopped;
    }
    EXPECT_TRUE(track->isMoving()) << "the hit animation's end restarts the run";
    EXPECT_NEAR(stopped, 15, 2) << "half a second of hit animation";
    EXPECT_FLOAT_EQ(track->speed(), track->minSpeed);
    EXPECT_GE(speedBefore, track->minSpeed);

    // On the last life the dead character stays down.
    Step(70);  // past the safety
    controller->SetCurrentLife(1);
    Barricade(2);
    ASSERT_LT(RunUntilStopped(), 120);
    animator()->SetBool("Dead", true);
    Step(60);
    EXPECT_FALSE(track->isMoving());
}

}  // namespace
}  // namespace qmx::test
