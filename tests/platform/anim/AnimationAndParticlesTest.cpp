// The simple clip player and particle effects.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/anim/Animation.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/EngineFixture.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"

namespace qmx::test {
namespace {

// Registers two clips by name for the Animation component to find: Spin turns once a second and
// loops, Pop grows and recolours over 0.5 s and ends.
class AnimPlayerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine->AddSystem(&system);
        std::string error;
        auto spin = AnimationClip::FromJson("Spin", Json::parse(R"({"loop": true, "curves": [
            {"property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 360, 0]]]}]})"),
                                            error);
        auto pop = AnimationClip::FromJson("Pop", Json::parse(R"({"curves": [
            {"property": "scale", "keys": [[0, [1, 1, 1]], [0.5, [2, 2, 2]]]},
            {"property": "material.color", "keys": [[0, "#ff0000"], [0.5, [0, 0, 1, 0.5]]]}]})"),
                                           error);
        ASSERT_TRUE(spin && pop) << error;
        AnimationClips::Add(spin);
        AnimationClips::Add(pop);
    }
    void TearDown() override {
        // The engine was given the address of a fixture member, so the system is taken out before
        // the base teardown. The clips are cleared last and stay registered while that teardown
        // runs.
        engine->RemoveSystem(&system);
        EngineTest::TearDown();
        AnimationClips::Clear();
    }
    AnimationSystem system;
};

// A time that is not a number (a speed of 0 / 0 upstream) once read past the end of the keys.
TEST(ClipCurveTest, NonFiniteTimesSampleTheEndsInsideTheKeys) {
    ClipCurve c;
    c.times = {0.0f, 0.5f, 1.0f};
    c.values = {glm::vec4(1.0f), glm::vec4(2.0f), glm::vec4(3.0f)};
    const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
    // NaN compares false with everything, so a search through the keys cannot place it; the first
    // value is the expected answer. Infinities clamp to the end they point at.
    EXPECT_EQ(c.Sample(nan), glm::vec4(1.0f));
    EXPECT_EQ(c.Sample(-inf), glm::vec4(1.0f));
    EXPECT_EQ(c.Sample(inf), glm::vec4(3.0f));
    // Halfway between the keys at 0 and 0.5, so halfway between the values 1 and 2.
    EXPECT_EQ(c.Sample(0.25f), glm::vec4(1.5f));
    AnimationClip clip;
    clip.length = 1.0f;
    clip.loop = true;
    // A non-finite time has no remainder to wrap to, so even a looping clip restarts at 0.
    for (float t : {nan, inf, -inf}) EXPECT_EQ(clip.WrapTime(t), 0.0f) << t;
}

TEST_F(AnimPlayerTest, DefaultClipPlaysAndAOneOffStopsOnItsLastFrame) {
    Entity* e = engine->CreateEntity("Obstacle");
    // Kept inactive until the clip is set, because enabling is what starts it.
    e->SetActive(false);
    e->AddComponent<MeshRenderer>();
    Animation* anim = e->AddComponent<Animation>();
    anim->clip = "Spin";
    e->SetActive(true);  // plays automatically when enabled
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_TRUE(anim->IsPlaying("Spin"));
    // A frame is 1/30 s here. 1.5 s wraps to 0.5 s, which is 180 of the 360 degrees.
    Frames(45);  // 1.5 s of a 1 s loop
    EXPECT_TRUE(anim->isPlaying());
    glm::vec3 forward = e->LocalRotation() * glm::vec3(0, 0, 1);  // half a turn: facing back
    EXPECT_NEAR(forward.z, -1.0f, 1e-3f);
    Frames(8);  // 1.767 s: 0.767 of the turn, facing about -x
    forward = e->LocalRotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forward.x, std::sin(glm::radians(0.7667f * 360.0f)), 1e-2f);

    ASSERT_TRUE(anim->Play("Pop"));
    // 7 frames are 0.467 of the clip, so the scale is 1 + 0.467 = 1.467, between the two bounds
    // below.
    Frames(7);  // 0.233 s of 0.5
    EXPECT_TRUE(anim->IsPlaying("Pop"));
    EXPECT_GT(e->LocalScale().x, 1.4f);
    EXPECT_LT(e->LocalScale().x, 1.5f);
    // 15 frames in all reach the 0.5 s length. Playback stops, but the last keys stay applied to
    // both the scale and the material.
    Frames(8);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(e->LocalScale(), glm::vec3(2.0f));
    EXPECT_EQ(e->GetComponent<MeshRenderer>()->material.color, glm::vec4(0, 0, 1, 0.5f));

    EXPECT_FALSE(anim->Play("Missing"));
}

class ParticleTest : public EngineTest {
protected:
    // The entity is inactive while the fields are set, so the component is enabled with its final
    // pool size and lifetime. Tests that need other values change them afterwards, before Emit()
    // or Play().
    ParticleSystem* Make(const std::string& name, bool sprite = false) {
        Entity* e = engine->CreateEntity(name);
        e->SetActive(false);
        ParticleSystem* p = e->AddComponent<ParticleSystem>();
        p->playOnAwake = false;
        p->maxParticles = 40;
        p->startLifetime = 0.5f;
        if (sprite) {
            p->mesh = "";
            p->sprite = "sprites/dust.png";
        }
        e->SetActive(true);
        return p;
    }
    // Particles are child entities that stay in the pool when dead, so only the renderers' visible
    // flags tell live ones from spare ones.
    int Visible(ParticleSystem* p) {
        int n = 0;
        for (Entity* c : p->GetEntity()->Children()) {
            if (auto* m = c->GetComponent<MeshRenderer>(); m && m->visible) ++n;
            if (auto* s = c->GetComponent<SpriteRenderer>(); s && s->visible) ++n;
        }
        return n;
    }
};

TEST_F(ParticleTest, EmitSpawnsThatManyUpToThePoolAndTheyDie) {
    ParticleSystem* dust = Make("Dust", true);
    dust->gravityModifier = 1.0f;
    // Emit() works without Play(): the whole pool of 40 exists as children, 30 of them are shown,
    // and the system does not count as playing.
    dust->Emit(30);
    EXPECT_EQ(dust->particleCount(), 30);
    EXPECT_EQ(dust->PoolSize(), 40);
    EXPECT_EQ(dust->GetEntity()->ChildCount(), 40u);
    EXPECT_EQ(Visible(dust), 30);
    EXPECT_FALSE(dust->isPlaying());
    // Only 10 slots are free, so the other 20 requested particles are dropped.
    dust->Emit(30);
    EXPECT_EQ(dust->particleCount(), 40);  // the pool is the limit
    // Both batches were emitted before any frame ran, so they die together: 14 frames are 0.467 s,
    // 15 are 0.5 s.
    Frames(14);
    EXPECT_EQ(dust->particleCount(), 40);
    Frames(1);  // 0.5 s lifetime
    EXPECT_EQ(dust->particleCount(), 0);
    EXPECT_EQ(Visible(dust), 0);
    EXPECT_TRUE(dust->isStopped());
    EXPECT_TRUE(dust->GetEntity()->ActiveSelf());  // stopAction None
}

TEST_F(ParticleTest, PlayEmitsOverTheDurationThenStopsAndDestroys) {
    ParticleSystem* ko = Make("KO");
    ko->loop = false;
    ko->duration = 1.0f;
    ko->emissionRate = 15.0f;
    ko->burst = 5;
    ko->startLifetime = 0.3f;
    ko->stopAction = ParticleStopAction::Destroy;
    // The Ref turns false once the entity is destroyed; ko is a plain pointer and must not be used
    // after that.
    Ref<Entity> entity = ko->GetEntity();
    ko->Play();
    EXPECT_TRUE(ko->isPlaying());
    // The burst comes out inside Play() itself, before a frame has run.
    EXPECT_EQ(ko->particleCount(), 5);
    int seen = 0;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        seen = std::max(seen, ko->particleCount());
    }
    EXPECT_FALSE(ko->isPlaying());  // 1 s: emission over
    // More than the burst of 5 alive at once shows that the emission rate adds particles too.
    EXPECT_GT(seen, 5);
    EXPECT_TRUE(entity);
    Frames(9);  // the last particles die 0.3 s later, then the entity goes
    EXPECT_FALSE(entity);
}

TEST_F(ParticleTest, LoopingRunsWithoutGrowingTheWorld) {
    ParticleSystem* trail = Make("Trail");
    trail->loop = true;
    trail->duration = 0.5f;
    trail->emissionRate = 60.0f;
    trail->burst = 3;
    trail->Play();
    // One second of warm-up fills the pool before the counts are taken; the next 10 s cover 20
    // loops and must reuse what exists.
    Frames(30);
    size_t objects = Object::LiveCount();
    size_t components = engine->ComponentCount();
    Frames(300);
    EXPECT_TRUE(trail->isPlaying());
    // 60 a second living 0.5 s gives about 30 alive, plus bursts, under the pool limit of 40.
    EXPECT_GT(trail->particleCount(), 20);
    EXPECT_EQ(Object::LiveCount(), objects);
    EXPECT_EQ(engine->ComponentCount(), components);
    // Stop() ends emission only. The live particles still need their 0.5 s, which is 15 frames,
    // before isStopped() is true.
    trail->Stop();
    Frames(15);
    EXPECT_TRUE(trail->isStopped());
}

}  // namespace
}  // namespace qmx::test
