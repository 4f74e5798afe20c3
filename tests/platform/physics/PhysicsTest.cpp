/*
 * Places boxes and balls in the fixture's scene and checks contacts, overlap queries and raycasts
 * against geometry worked out by hand. Contact tests attach a component that logs enter and exit
 * callbacks, run frames so the physics step can find pairs, and compare the whole log, so order
 * and repeats matter as well. Query tests mostly ask right after placing or changing an object,
 * with no frame between, because a query must see the current placement. A destroyed object is
 * checked after a frame has run.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "../core/EngineFixture.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

namespace qmx::test {
namespace {

// Records the trigger callbacks its entity receives.
class ContactLog : public Component {
public:
    std::vector<std::string> lines;
    // Stays -1 until an enter arrives, since 0 is a real result: an enter before the first Update.
    int updatesBeforeFirstEnter = -1;
    int updates = 0;
    void Update() override { ++updates; }
    void OnTriggerEnter(Collider* other) override {
        if (updatesBeforeFirstEnter < 0) updatesBeforeFirstEnter = updates;
        lines.push_back("enter " + other->GetEntity()->name);
    }
    void OnTriggerExit(Collider* other) override {
        lines.push_back("exit " + other->GetEntity()->name);
    }
};

class PhysicsTest : public EngineTest {
protected:
    // `size` is the full edge length, so the default box reaches 0.5 from its centre on each axis.
    // The position is set in world space while the entity has no parent yet.
    Entity* Box(const std::string& name, glm::vec3 pos, bool trigger, int layer = 0,
                glm::vec3 size = glm::vec3(1.0f)) {
        Entity* e = scene->CreateEntity(name);
        e->layer = layer;
        e->SetPosition(pos);
        auto* b = e->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return e;
    }
    Entity* Ball(const std::string& name, glm::vec3 pos, float r, bool trigger, int layer = 0) {
        Entity* e = scene->CreateEntity(name);
        e->layer = layer;
        e->SetPosition(pos);
        auto* s = e->AddComponent<SphereCollider>();
        s->radius = r;
        s->isTrigger = trigger;
        return e;
    }
};

TEST_F(PhysicsTest, TriggerEnterAndExitOncePerContactOnBothEntities) {
    Entity* player = Box("Player", {0, 0, 0}, true);
    Entity* coin = Ball("Coin", {5, 0, 0}, 0.4f, false);
    auto* pl = player->AddComponent<ContactLog>();
    auto* cl = coin->AddComponent<ContactLog>();
    // These two frames without contact give two updates. The enter comes in the third frame ahead
    // of its Update, so the count recorded below is 2; delivery after Update would make it 3.
    Frames(2);
    EXPECT_TRUE(pl->lines.empty());
    coin->SetPosition({0.6f, 0, 0});  // touching: half box 0.5 + radius 0.4 > 0.6
    // Several frames in contact, so an enter repeated on each step would show up in the log.
    Frames(5);
    EXPECT_EQ(pl->lines, std::vector<std::string>{"enter Coin"});
    EXPECT_EQ(cl->lines, std::vector<std::string>{"enter Player"});
    // Delivered after the fixed step, before that frame's Update.
    EXPECT_EQ(pl->updatesBeforeFirstEnter, 2);
    coin->SetPosition({0.95f, 0, 0});  // 0.5 + 0.4 < 0.95: apart
    Frames(3);
    EXPECT_EQ(pl->lines, (std::vector<std::string>{"enter Coin", "exit Coin"}));
    EXPECT_EQ(cl->lines, (std::vector<std::string>{"enter Player", "exit Player"}));
}

TEST_F(PhysicsTest, TwoSolidCollidersAndDisabledCollidersReportNothing) {
    // A and B are 0.5 apart with half sizes adding up to 1, so they do overlap; their silence
    // comes from both being solid. C likewise overlaps the trigger T and is silent because it is
    // disabled.
    Entity* a = Box("A", {0, 0, 0}, false);
    Entity* b = Box("B", {0.5f, 0, 0}, false);
    Entity* t = Box("T", {10, 0, 0}, true);
    Entity* c = Box("C", {10.2f, 0, 0}, false);
    c->GetComponent<BoxCollider>()->SetEnabled(false);
    auto* la = a->AddComponent<ContactLog>();
    auto* lb = b->AddComponent<ContactLog>();
    auto* lt = t->AddComponent<ContactLog>();
    Frames(3);
    EXPECT_TRUE(la->lines.empty());
    EXPECT_TRUE(lb->lines.empty());
    EXPECT_TRUE(lt->lines.empty());
    // Nothing moves here: enabling the collider is enough to start the contact.
    c->GetComponent<BoxCollider>()->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(lt->lines, std::vector<std::string>{"enter C"});
    // Switching it off mid-contact ends the contact without an exit; on again enters again.
    c->GetComponent<BoxCollider>()->SetEnabled(false);
    Frames(1);
    c->GetComponent<BoxCollider>()->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(lt->lines, (std::vector<std::string>{"enter C", "enter C"}));
}

TEST_F(PhysicsTest, RotatedAndScaledBoxesUseTheirRealShape) {
    Entity* t = Box("T", {0, 0, 0}, true, 0, {4, 0.2f, 0.2f});
    auto* lt = t->AddComponent<ContactLog>();
    Ball("O", {0, 1.5f, 0}, 0.2f, false);
    Frames(1);
    EXPECT_TRUE(lt->lines.empty());
    // Lying along x, the rod reaches y 0.1 while the ball's lowest point is at 1.3. Upright, it
    // reaches y 2 and meets the ball, although its position has not changed.
    t->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));  // long axis now y
    Frames(1);
    EXPECT_EQ(lt->lines, std::vector<std::string>{"enter O"});
    Entity* parent = scene->CreateEntity("Parent");
    parent->SetPosition({-20, 0, 0});
    parent->SetLocalScale({1, 1, 10});
    Entity* s = Box("S", {0, 0, 0}, true);
    // Passing false keeps the local position of zero, so the box sits at its parent. The parent's
    // scale makes its half depth 0.5 * 10 = 5, which covers the ball at z 4.5 once the parent
    // stands at x 20; unscaled it would end at 0.5.
    s->SetParent(parent, false);
    auto* ls = s->AddComponent<ContactLog>();
    Ball("Far", {20, 0, 4.5f}, 0.1f, false);  // inside only because of the parent's scale
    Frames(1);
    EXPECT_TRUE(ls->lines.empty());
    parent->SetPosition({20, 0, 0});
    Frames(1);
    EXPECT_EQ(ls->lines, std::vector<std::string>{"enter Far"});
}

TEST_F(PhysicsTest, SweepFindsTheSamePairsAsBruteForce) {
    // A fixed seed repeats the same layout on each run, so a failure can be reproduced.
    Random::InitState(7);
    std::vector<Entity*> all;
    for (int i = 0; i < 600; ++i) {
        glm::vec3 p(Random::Range(0.0f, 60.0f), Random::Range(0.0f, 3.0f),
                    Random::Range(0.0f, 60.0f));
        bool trigger = Random::Value() < 0.5f;
        all.push_back(i % 2 ? Box("b" + std::to_string(i), p, trigger)
                            : Ball("s" + std::to_string(i), p, 0.6f, trigger));
    }
    Frames(1);
    size_t expected = 0;
    // Starting j after i counts each pair once. The overlap test is the world's own, so this
    // checks which pairs the world finds, not whether the shape test itself is right.
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            auto* a = all[i]->GetComponent<Collider>();
            auto* b = all[j]->GetComponent<Collider>();
            if ((a->isTrigger || b->isTrigger) && PhysicsWorld::Overlaps(*a, *b)) ++expected;
        }
    // Keeps the comparison from passing on a layout with few or no contacts.
    EXPECT_GT(expected, 20u);
    EXPECT_EQ(PhysicsWorld::Get().ContactCount(), expected);
}

TEST_F(PhysicsTest, QueriesHonourLayerMasksAndWriteIntoTheBuffer) {
    // The wall fills z 4.5 to 5.5 and x -1.5 to 1.5, the coin z 1.5 to 2.5, and the ground's top
    // is at y -0.5. The numbers below follow from these faces.
    Box("Wall", {0, 0, 5}, false, 9, {3, 3, 1});
    Ball("Coin", {0, 0, 2}, 0.5f, true, 8);
    Box("Ground", {0, -1, 0}, false, 0, {20, 1, 20});
    Collider* buf[8];
    // At z 4.2 a radius of 0.4 reaches 4.6, just into the wall. At z 3.5 a radius of 1.2 spans 2.3
    // to 4.7 and touches coin and wall, and with all layers also the ground, as it goes down to y
    // -1.2. The last sphere stops at x 1.6, beside the wall.
    struct Case {
        glm::vec3 at;
        float r;
        unsigned mask;
        int count;
    } cases[] = {
        {{0, 0, 4.2f}, 0.4f, Layers::Mask(9), 1},
        {{0, 0, 4.2f}, 0.4f, Layers::Mask(8), 0},
        {{0, 0, 2.4f}, 0.2f, Layers::Mask(8) | Layers::Mask(9), 1},
        {{0, 0, 3.5f}, 1.2f, Layers::Mask(8) | Layers::Mask(9), 2},
        {{0, 0, 3.5f}, 1.2f, Layers::k_All, 3},
        {{1.8f, 0, 5}, 0.2f, Layers::Mask(9), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Physics::OverlapSphere(c.at, c.r, buf, 8, c.mask), c.count)
            << c.at.z << " " << c.mask;
    // Three colliders match, but the result counts those that fit in the buffer, not those found.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 3.5f}, 1.2f, buf, 1, Layers::k_All), 1);  // capped
    // This box sits in the gap between coin and wall and stays above the ground.
    EXPECT_EQ(Physics::OverlapBox({0, 0, 3.5f}, {0.1f, 0.1f, 0.1f}, glm::quat(1, 0, 0, 0), buf, 8),
              0);
    // A thin box turned 45 degrees reaches the wall's corner.
    glm::quat turn = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    // The extents are half sizes: the turned box's long end lies near x 1.29, z 4.71, inside the
    // wall. Unturned it spans z 3.9 to 4.1 and stops short of the wall's face at 4.5.
    EXPECT_EQ(
        Physics::OverlapBox({2.0f, 0, 4.0f}, {1.0f, 0.1f, 0.1f}, turn, buf, 8, Layers::Mask(9)), 1);
    EXPECT_EQ(Physics::OverlapBox({2.0f, 0, 4.0f}, {1.0f, 0.1f, 0.1f}, glm::quat(1, 0, 0, 0), buf,
                                  8, Layers::Mask(9)),
              0);

    RaycastHit hit;
    // Both layers are allowed, so the nearer surface must win: the coin's at 2 - 0.5 = 1.5. It
    // also shows that rays hit triggers.
    ASSERT_TRUE(
        Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, hit, Layers::Mask(9) | Layers::Mask(8)));
    EXPECT_EQ(hit.collider->GetEntity()->name, "Coin");
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
    // Without the coin's layer the ray passes through it to the wall's near face at 4.5, whose
    // normal points back at the ray's start.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, hit, Layers::Mask(9)));
    EXPECT_EQ(hit.collider->GetEntity()->name, "Wall");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    // The length limit of 4 ends the ray before the wall's face at 4.5.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.0f, hit, Layers::Mask(9)));
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 100, hit, Layers::Mask(0)));
    EXPECT_NEAR(hit.point.y, -0.5f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, 1, 0}, 100, hit));
}

TEST_F(PhysicsTest, ObjectsPlacedThisFrameAreFoundAndDestroyedOnesLeave) {
    Entity* e = Box("New", {3, 0, 0}, false, 9);
    Collider* buf[4];
    // No frame has run since the box was made, so the query cannot rely on a physics step to
    // register it.
    EXPECT_EQ(Physics::OverlapSphere({3, 0, 0}, 0.1f, buf, 4, Layers::Mask(9)), 1);
    e->SetPosition({30, 0, 0});
    EXPECT_EQ(Physics::OverlapSphere({3, 0, 0}, 0.1f, buf, 4, Layers::Mask(9)), 0);
    engine->Destroy(e);
    Frames(1);
    EXPECT_EQ(Physics::OverlapSphere({30, 0, 0}, 0.1f, buf, 4), 0);
    // This also needs the fixture's scene to have no colliders of its own.
    EXPECT_TRUE(PhysicsWorld::Get().Colliders().empty());
}

// Colliders keep their world shape and bounds between queries: every change that moves a
// shape (its parent's placement, its own centre and size) must be seen by the next query.
TEST_F(PhysicsTest, KeptShapesFollowEveryChangeThatMovesThem) {
    Entity* parent = scene->CreateEntity("Parent");
    Entity* child = Box("Child", {0, 0, 0}, false, 9);
    // Both entities are at the origin, so the child's local and world positions agree from the
    // start.
    child->SetParent(parent);
    auto* box = child->GetComponent<BoxCollider>();
    Collider* buf[4];
    auto at = [&](glm::vec3 p) { return Physics::OverlapSphere(p, 0.1f, buf, 4, Layers::Mask(9)); };
    // Returns -1 for a miss, which cannot be mistaken for a distance.
    auto ray = [&](glm::vec3 from) {
        RaycastHit hit;
        return Physics::Raycast(from, {1, 0, 0}, 100.0f, hit, Layers::Mask(9)) ? hit.distance
                                                                               : -1.0f;
    };
    EXPECT_EQ(at({0, 0, 0}), 1);
    EXPECT_NEAR(ray({-10, 0, 0}), 9.5f, 1e-4f);
    parent->SetPosition({10, 0, 0});
    EXPECT_EQ(at({0, 0, 0}), 0);
    EXPECT_EQ(at({10, 0, 0}), 1);
    EXPECT_NEAR(ray({0, 0, 0}), 9.5f, 1e-4f);
    // The half width becomes 2.5, so the box spans x 7.5 to 12.5 around the parent at 10. That
    // takes in the probe at 12 and shortens the ray to 7.5.
    box->size = {5, 1, 1};
    EXPECT_EQ(at({12, 0, 0}), 1);
    EXPECT_NEAR(ray({0, 0, 0}), 7.5f, 1e-4f);
    box->center = {0, 10, 0};
    EXPECT_EQ(at({10, 0, 0}), 0);
    EXPECT_EQ(at({10, 10, 0}), 1);
    // A quarter turn about z takes the offset (0, 10, 0) to (-10, 0, 0); the box's long side
    // now runs along y.
    parent->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    EXPECT_EQ(at({10, 10, 0}), 0);
    // The box is now centred on the origin and reaches 2.5 along y, so the probe at 2 is inside;
    // its width along x is back to 1.
    EXPECT_EQ(at({0, 2, 0}), 1);
    EXPECT_NEAR(ray({-10, 0, 0}), 9.5f, 1e-4f);
    // Scale shrinks the offset as well as the size: the centre moves to x 5 and the half height
    // drops to 1.25, which still covers y 1.
    parent->SetLocalScale(glm::vec3(0.5f));
    EXPECT_EQ(at({0, 0, 0}), 0);
    EXPECT_EQ(at({5, 1, 0}), 1);
    // Between steps as well: the world's pairs see the moved box.
    Entity* trigger = Box("Trigger", {5, -1, 0}, true, 9);
    // The trigger's top is at y -0.5 and the child's lower end at -1.25, so they overlap.
    auto* log = trigger->AddComponent<ContactLog>();
    Frames(1);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"enter Child"}));
    // Moving the parent alone carries the child to x 35, away from the trigger, and the next step
    // must report the exit.
    parent->SetPosition({40, 0, 0});
    Frames(1);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"enter Child", "exit Child"}));
}

}  // namespace
}  // namespace qmx::test
