// The hero's animator parameters and the dust at take-off and landing.
#include "DashFixture.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"

namespace qmx::dash::test {
namespace {

// The graph has no way out of "Hit", so an animator that has taken the trigger still reads "Hit"
// frames later. No state reacts to "ducking", so that one can only be checked as a parameter
// value, not by state name.
const char* k_Hero = R"({
  "parameters": [{"name": "jumping", "type": "bool"}, {"name": "ducking", "type": "bool"},
                 {"name": "hit", "type": "trigger"}],
  "layers": [{"name": "Base", "default": "Run",
    "states": [{"name": "Run"}, {"name": "Jump"}, {"name": "Hit"}],
    "transitions": [
      {"from": "Any", "to": "Hit", "conditions": [{"parameter": "hit", "mode": "if"}]},
      {"from": "Run", "to": "Jump", "conditions": [{"parameter": "jumping", "mode": "if"}]},
      {"from": "Jump", "to": "Run", "conditions": [{"parameter": "jumping", "mode": "ifNot"}]}]}]
})";

class AnimationTest : public DashTest {
protected:
    void SetUp() override {
        DashTest::SetUp();
        engine->AddSystem(&anim);
        controller = AnimatorControllers::Add(
            AnimatorController::FromJson("DashTestHero", Json::parse(k_Hero), "hero.json"));
        ASSERT_NE(controller, nullptr);
    }
    void TearDown() override {
        // The engine was handed a pointer to a member of this fixture, so it is taken out before
        // the base tears down.
        engine->RemoveSystem(&anim);
        DashTest::TearDown();
    }
    // Every call makes a separate Animator on the shared controller, so two entities in one test
    // keep their own parameters and current state.
    Animator* AnimatorOn(Entity* e) {
        auto* a = e->AddComponent<Animator>();
        a->controller = controller;
        return a;
    }
    AnimationSystem anim;
    const AnimatorController* controller = nullptr;
};

TEST_F(AnimationTest, HeroTellsItsAnimatorAndKicksUpDust) {
    MakeAll();
    Entity* body = engine->CreateEntity("Body", hero);
    Animator* a = AnimatorOn(body);  // found on a child
    Entity* dustE = engine->CreateEntity("Dust", hero);
    dustE->SetActive(false);  // the pool is sized when it wakes
    auto* dust = dustE->AddComponent<ParticleSystem>();
    dust->playOnAwake = false;
    dust->loop = false;
    dust->emissionRate = 0.0f;
    dust->maxParticles = 60;
    // The landing loop runs at most 60 frames, 2 s at 30 frames a second, so the take-off's 30
    // particles are still alive when the landing adds 30. The pool of 60 holds exactly both
    // bursts.
    dust->startLifetime = 5.0f;
    dustE->SetActive(true);
    jd->DustParticle = dust;
    Frames(1);
    EXPECT_EQ(dust->particleCount(), 0);

    Key(Key::Space, true);
    Frames(1);
    // Space is let go after one frame because a held jump would take off again right after
    // landing.
    Key(Key::Space, false);
    EXPECT_TRUE(a->GetBool("jumping"));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
    EXPECT_EQ(dust->particleCount(), 30);
    for (int i = 0; i < 60 && !jd->grounded; ++i) Frames(1);
    EXPECT_FALSE(a->GetBool("jumping"));
    EXPECT_EQ(dust->particleCount(), 60);  // 30 more on landing

    Key(Key::Down, true);
    Frames(2);
    EXPECT_TRUE(a->GetBool("ducking"));
}

// The cactus sits on the hero from the start, so they touch without any travel. The hero's
// animator is on the hero itself, while the cactus has its collider on the root and its animator
// on a child, so the trigger must reach both layouts.
TEST_F(AnimationTest, HitFiresOnTheHeroAndOnTheTouchedObstacle) {
    MakeAll();
    Animator* heroAnim = AnimatorOn(hero);
    Entity* cactus = engine->CreateEntity("Cactus");
    cactus->AddComponent<BoxCollider2D>()->isTrigger = true;
    cactus->SetPosition(hero->Position());
    Animator* cactusAnim = AnimatorOn(engine->CreateEntity("Look", cactus));
    Frames(2);
    ASSERT_TRUE(hit->gameOver);
    EXPECT_TRUE(heroAnim->GetCurrentAnimatorStateInfo(0).IsName("Hit"));
    EXPECT_TRUE(cactusAnim->GetCurrentAnimatorStateInfo(0).IsName("Hit"));
}

}  // namespace
}  // namespace qmx::dash::test
