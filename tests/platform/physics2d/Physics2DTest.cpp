/*
 * Runs the 2D physics world frame by frame and checks where bodies end up and which contact
 * callbacks arrive. The fixture gives its boxes a collider and a log, while a body is added
 * separately, since a contact needs a body on at least one side. Each test sets up a scene,
 * advances it with Frames and reads positions and log lines. Expected values follow from a frame
 * of 1/30 second and the gravity set in SetUp.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/EngineFixture.h"
#include "platform/physics/2d/Collider2D.h"
#include "platform/physics/2d/Collision2D.h"
#include "platform/physics/2d/Physics2D.h"
#include "platform/physics/2d/Rigidbody2D.h"

namespace qmx::test {
namespace {

// Writes every contact callback it gets as "kind:other" (and whether Update had run yet).
class ContactLog : public Component {
public:
    std::vector<std::string> lines;
    int updates = 0;
    // Holds -1 until the first contact of any kind, then the number of updates seen by that time,
    // which shows whether the callback came before Update.
    int updatesAtFirstContact = -1;
    void Update() override { ++updates; }
    void OnTriggerEnter2D(Collider2D* o) override { Add("trigger+", o->GetEntity()); }
    void OnTriggerExit2D(Collider2D* o) override { Add("trigger-", o->GetEntity()); }
    void OnCollisionEnter2D(const Collision2D& c) override { Add("collision+", c.entity); }
    void OnCollisionExit2D(const Collision2D& c) override { Add("collision-", c.entity); }
    void Add(const char* kind, Entity* other) {
        if (updatesAtFirstContact < 0) updatesAtFirstContact = updates;
        lines.push_back(std::string(kind) + ":" + other->name);
    }
};

class Physics2DTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Gravity is static and outlives the fixture, so TearDown has to put the usual value back
        // for tests that run later.
        Physics2D::gravity = {0.0f, -10.0f};
    }
    void TearDown() override {
        EngineTest::TearDown();
        Physics2D::gravity = {0.0f, -9.81f};
    }
    Entity* Box(const char* name, glm::vec2 pos, glm::vec2 size, bool trigger = false) {
        Entity* e = engine->CreateEntity(name);
        e->SetPosition({pos.x, pos.y, 0});
        auto* c = e->AddComponent<BoxCollider2D>();
        c->size = size;
        c->isTrigger = trigger;
        e->AddComponent<ContactLog>();
        return e;
    }
    Rigidbody2D* Body(Entity* e, RigidbodyType2D type) {
        auto* b = e->AddComponent<Rigidbody2D>();
        b->bodyType = type;
        return b;
    }
    // Relies on the entity having a ContactLog, as those made by Box do; the pointer is not
    // checked. The reference shows later callbacks as well.
    static std::vector<std::string>& Log(Entity* e) { return e->GetComponent<ContactLog>()->lines; }
};

TEST_F(Physics2DTest, BoundsFollowOffsetAndScale) {
    // The offset is scaled with the entity: the centre's y is 1 + (-0.5 * 2) = 0, and the height
    // of 2 puts the top at 1. In x, half of 10 left of 2 gives -3.
    Entity* e = Box("Ground", {2, 1}, {1, 1});
    e->SetLocalScale({10, 2, 1});
    e->GetComponent<BoxCollider2D>()->offset = {0, -0.5f};
    Bounds2D b = e->GetComponent<BoxCollider2D>()->Bounds();
    EXPECT_FLOAT_EQ(b.center.x, 2.0f);
    EXPECT_FLOAT_EQ(b.center.y, 0.0f);
    EXPECT_FLOAT_EQ(b.size.x, 10.0f);
    EXPECT_FLOAT_EQ(b.Max().y, 1.0f);
    EXPECT_FLOAT_EQ(b.Min().x, -3.0f);
}

TEST_F(Physics2DTest, DynamicBodyFallsAndRestsOnStaticBoxWithOneCollision) {
    Entity* ground = Box("Ground", {0, -0.5f}, {20, 1});
    Entity* hero = Box("Hero", {0, 3}, {1, 2});
    Rigidbody2D* body = Body(hero, RigidbodyType2D::Dynamic);
    // The fall of 2 units takes about 0.63 seconds, or 19 frames. The remaining frames are spent
    // at rest, where the lasting contact must not report a second enter.
    Frames(60);
    // Feet on the ground's top (y = 0): centre at 1, not falling through, not bouncing.
    EXPECT_NEAR(hero->Position().y, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(body->velocity.y, 0.0f);
    EXPECT_EQ(Log(hero), std::vector<std::string>{"collision+:Ground"});
    EXPECT_EQ(Log(ground), std::vector<std::string>{"collision+:Hero"});

    // Kicked upwards it leaves the ground: one exit each, then one more landing.
    body->velocity.y = 8.0f;
    // At speed 8 against gravity 10 the jump lasts 1.6 seconds, about 48 frames, so 60 frames
    // include the landing.
    Frames(60);
    EXPECT_EQ(Log(hero), (std::vector<std::string>{"collision+:Ground", "collision-:Ground",
                                                   "collision+:Ground"}));
    EXPECT_NEAR(hero->Position().y, 1.0f, 1e-4f);
}

TEST_F(Physics2DTest, GravityScaleAndKinematicBodies) {
    Entity* a = Box("A", {0, 10}, {1, 1});
    Entity* k = Box("K", {5, 10}, {1, 1});
    Body(a, RigidbodyType2D::Dynamic)->gravityScale = 0.0f;
    Rigidbody2D* kb = Body(k, RigidbodyType2D::Kinematic);
    kb->velocity = {3, 0};
    Frames(30);  // one second
    EXPECT_FLOAT_EQ(a->Position().y, 10.0f);
    EXPECT_NEAR(k->Position().x, 8.0f, 1e-3f);
    EXPECT_FLOAT_EQ(k->Position().y, 10.0f);  // no gravity on kinematic bodies
}

TEST_F(Physics2DTest, TriggerEnterAndExitReachBothSidesAfterTheStep) {
    Entity* cactus = Box("Cactus", {0, 0}, {1, 1}, /*trigger*/ true);
    Entity* hero = Box("Hero", {-3, 0}, {1, 1});
    Body(hero, RigidbodyType2D::Kinematic)->velocity = {3, 0};  // 0.1 per frame
    Frames(15);  // overlap starts once the gap of 2 is closed (frame 21)
    EXPECT_TRUE(Log(hero).empty());
    // After 25 frames the hero is at x = -0.5, inside the cactus. It gets clear past x = 1, after
    // 40 frames, so the next 30 include the exit.
    Frames(10);
    EXPECT_EQ(Log(hero), std::vector<std::string>{"trigger+:Cactus"});
    EXPECT_EQ(Log(cactus), std::vector<std::string>{"trigger+:Hero"});
    Frames(30);
    EXPECT_EQ(Log(hero), (std::vector<std::string>{"trigger+:Cactus", "trigger-:Cactus"}));
    EXPECT_EQ(Log(cactus), (std::vector<std::string>{"trigger+:Hero", "trigger-:Hero"}));
    // No resolution against triggers: the body went straight through.
    EXPECT_NEAR(hero->Position().x, -3.0f + 55 * 0.1f, 1e-3f);
}

TEST_F(Physics2DTest, CallbackComesBeforeTheFramesUpdate) {
    Box("Cactus", {0, 0}, {1, 1}, true);
    Entity* hero = Box("Hero", {0, 0}, {1, 1});
    Body(hero, RigidbodyType2D::Kinematic);
    Frames(1);  // Start runs, then the first fixed step, then Update
    auto* log = hero->GetComponent<ContactLog>();
    ASSERT_EQ(log->lines.size(), 1u);
    EXPECT_EQ(log->updatesAtFirstContact, 0);
    EXPECT_EQ(log->updates, 1);
}

// The hero's body is kinematic and B is solid without a body, yet the pair still reports a
// collision. Switching the hero's collider off sends an exit to A and B, and the world then holds
// no contacts.
TEST_F(Physics2DTest, DisablingAColliderEndsItsContactsAndNoBodyMeansNoContact) {
    Entity* a = Box("A", {0, 0}, {1, 1}, true);
    Entity* b = Box("B", {0.5f, 0}, {1, 1});  // overlaps A, neither has a body
    Entity* hero = Box("Hero", {0, 0.2f}, {1, 1});
    Body(hero, RigidbodyType2D::Kinematic);
    Frames(2);
    EXPECT_EQ(Log(a), std::vector<std::string>{"trigger+:Hero"});
    EXPECT_EQ(Log(b), std::vector<std::string>{"collision+:Hero"});

    hero->GetComponent<BoxCollider2D>()->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(Log(a), (std::vector<std::string>{"trigger+:Hero", "trigger-:Hero"}));
    EXPECT_EQ(Log(b), (std::vector<std::string>{"collision+:Hero", "collision-:Hero"}));
    EXPECT_EQ(Physics2DWorld::Get().ContactCount(), 0u);

    // A destroyed partner: its pair goes quietly, the survivor keeps working.
    hero->GetComponent<BoxCollider2D>()->SetEnabled(true);
    // This frame forms both contacts again, so that A is destroyed while touching the hero. B's
    // last line must still be its enter, and one contact remains.
    Frames(1);
    engine->Destroy(a);
    Frames(2);
    EXPECT_EQ(Log(b).back(), "collision+:Hero");
    EXPECT_EQ(Physics2DWorld::Get().ContactCount(), 1u);
}

TEST_F(Physics2DTest, DisabledComponentsGetNoCallbacks) {
    Box("Cactus", {0, 0}, {1, 1}, true);
    Entity* hero = Box("Hero", {0, 0}, {1, 1});
    Body(hero, RigidbodyType2D::Kinematic);
    // Turns off the log alone; both colliders and the body stay active, so the overlap itself is
    // still there.
    hero->GetComponent<ContactLog>()->SetEnabled(false);
    Frames(2);
    EXPECT_TRUE(Log(hero).empty());
}

}  // namespace
}  // namespace qmx::test
