/*
 * Exercises track segments from sampling to reuse: positions and rotations along a path, the child
 * roots made at activation, removal through Cleanup, emptying through Strip, and recycling through
 * SegmentPool. The fixture's Make builds a segment from JSON and keeps its template, and the tests
 * then drive the segment directly, stepping a frame where destruction is deferred. Coin::coinPool
 * is static, so the tests that need it install a pool of their own and reset it at the end. The
 * last test checks the curve strength that WorldCurver publishes as a global render value.
 */
#include <gtest/gtest.h>

#include "../platform/core/EngineFixture.h"
#include "character/Coin.h"
#include "platform/data/Pooler.h"
#include "platform/data/Template.h"
#include "platform/render/RenderSettings.h"
#include "track/SegmentPool.h"
#include "track/TrackSegment.h"
#include "track/WorldCurver.h"

namespace qmx::test {
namespace {

class SegmentTest : public EngineTest {
protected:
    // A segment whose path points sit at the given positions, with rotations about y.
    TrackSegment* Make(const std::vector<glm::vec3>& points, const std::vector<float>& yaw = {}) {
        // pathParent refers to the child's id, "path", and not to its name, "Path". The points are
        // appended below that child, so their order in the vector is their order along the path.
        Json j = Json::parse(R"({"name": "Seg", "components": [{"type": "TrackSegment",
                                 "pathParent": "path"}], "children": [{"name": "Path",
                                 "id": "path", "children": []}]})");
        for (size_t i = 0; i < points.size(); ++i) {
            Json p = {{"name", "P" + std::to_string(i)},
                      {"position", {points[i].x, points[i].y, points[i].z}}};
            // yaw is in degrees and may be shorter than points; points past its end get no
            // rotation entry and stay unrotated.
            if (i < yaw.size()) p["rotation"] = {0, yaw[i], 0};
            j["children"][0]["children"].push_back(p);
        }
        m_Templates.push_back(Template::FromJson("Seg", j, "seg.json"));
        return scene->Instantiate(*m_Templates.back())->GetComponent<TrackSegment>();
    }
    // Held through pointers, so that a reference to one template stays good when a later Make
    // grows the vector. The pool test holds two such references.
    std::vector<std::unique_ptr<Template>> m_Templates;
};

void ExpectNear(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(SegmentTest, PointsAlongThePath) {
    // Five points make four intervals, each a quarter of t. For t = 0.6, 0.6 * 4 = 2.4: two whole
    // intervals reach z = 10, and 0.4 of the next 5 units gives 12. Values outside 0 to 1 are held
    // at the end points.
    TrackSegment* s =
        Make({{0, 0, 0}, {0, 0, 5}, {0, 0, 10}, {0, 0, 15}, {0, 0, 20}}, {0, 0, 0, 90, 90});
    EXPECT_FLOAT_EQ(s->worldLength(), 20.0f);
    glm::vec3 p;
    glm::quat q;
    struct Case {
        float t;
        glm::vec3 expected;
    } cases[] = {{0.0f, {0, 0, 0}},  {-0.5f, {0, 0, 0}}, {0.5f, {0, 0, 10}},
                 {0.6f, {0, 0, 12}}, {1.0f, {0, 0, 20}}, {3.0f, {0, 0, 20}}};
    for (const Case& c : cases) {
        s->GetPointAt(c.t, p, q);
        ExpectNear(p, c.expected);
    }
    // Halfway between an unrotated point and one turned 90 degrees: a normalised blend (45).
    s->GetPointAt(0.625f, p, q);
    // 0.625 * 4 = 2.5, midway from the third point (yaw 0) to the fourth (yaw 90). Forward turned
    // by 45 degrees has x = sin 45 = sqrt(0.5).
    glm::vec3 fwd = q * glm::vec3(0, 0, 1);
    EXPECT_NEAR(fwd.x, std::sqrt(0.5f), 1e-4f);
    s->GetPointAt(1.0f, p, q);
    EXPECT_NEAR((q * glm::vec3(0, 0, 1)).x, 1.0f, 1e-5f);
    s->GetPointAtInWorldUnit(5.0f, p, q);
    ExpectNear(p, {0, 0, 5});
}

TEST_F(SegmentTest, UnevenPointsSpreadTEvenlyOverIntervals) {
    TrackSegment* s = Make({{0, 0, 0}, {0, 0, 2}, {0, 0, 10}});
    EXPECT_FLOAT_EQ(s->worldLength(), 10.0f);
    glm::vec3 p;
    glm::quat q;
    // Two intervals share t equally, so 0.5 lands on the middle point at z = 2, although that is
    // only a fifth of the 10 units of length.
    s->GetPointAt(0.5f, p, q);
    ExpectNear(p, {0, 0, 2});
}

TEST_F(SegmentTest, ActivationMakesObjectRootAndCollectiblesAndMovesWithTheSegment) {
    TrackSegment* s = Make({{0, 0, 0}, {0, 0, 8}});
    ASSERT_NE(s->objectRoot, nullptr);
    ASSERT_NE(s->collectibleTransform, nullptr);
    EXPECT_EQ(s->objectRoot->name, "ObjectRoot");
    EXPECT_EQ(s->objectRoot->Parent(), s->GetEntity());
    EXPECT_EQ(s->collectibleTransform->name, "Collectibles");
    EXPECT_EQ(s->collectibleTransform->Parent(), s->objectRoot);
    // Moved after activation: the sampled point has to follow, 100 + 8 = 108, so path positions
    // must not be frozen in world space.
    s->GetEntity()->SetPosition({3, 0, 100});
    glm::vec3 p;
    glm::quat q;
    s->GetPointAt(1.0f, p, q);
    ExpectNear(p, {3, 0, 108});
    EXPECT_FLOAT_EQ(s->worldLength(), 8.0f);  // measured once, at activation
}

TEST_F(SegmentTest, CleanupGivesCoinsBackAndDestroysTheRest) {
    Json coin = Json::parse(R"({"name": "Fruit", "components": [{"type": "Coin"}]})");
    auto coinT = Template::FromJson("Fruit", coin, "fruit.json");
    // Four coins, of which three are taken below, leaving one free. The pool is handed a raw
    // pointer to coinT, and the reset at the end drops the pool before coinT goes out of scope.
    Coin::coinPool = std::make_unique<Pooler>(std::vector<TemplateRef>{{"Fruit", coinT.get()}}, 4);
    TrackSegment* s = Make({{0, 0, 0}, {0, 0, 8}});
    Entity* kept = nullptr;
    for (int i = 0; i < 3; ++i) {
        Entity* c = Coin::coinPool->Get({0, 0, float(i)}, glm::quat(1, 0, 0, 0));
        c->SetParent(s->collectibleTransform, true);
        kept = c;
    }
    Entity* obstacle = scene->CreateEntity("Rock", s->objectRoot);
    // A Ref tests false once its entity is destroyed, so it can be asked after the frame, when a
    // raw pointer could not.
    Ref<Entity> rock(obstacle), seg(s->GetEntity());
    EXPECT_EQ(Coin::coinPool->FreeCount(), 1u);
    s->Cleanup();
    Frames(1);
    EXPECT_FALSE(rock);
    EXPECT_FALSE(seg);
    EXPECT_EQ(Coin::coinPool->FreeCount(), 4u);
    // The coin outlives the segment it hung under because it was detached and switched off on its
    // way back to the pool; had it stayed a child, it would have gone with the segment.
    EXPECT_EQ(kept->Parent(), nullptr);
    EXPECT_FALSE(kept->ActiveSelf());
    Coin::coinPool.reset();
}

TEST_F(SegmentTest, StripGivesCoinsBackAndDropsWhatTheRunPlacedKeepingWhatItWasBuiltWith) {
    Json coin = Json::parse(R"({"name": "Fruit", "components": [{"type": "Coin"}]})");
    auto coinT = Template::FromJson("Fruit", coin, "fruit.json");
    Coin::coinPool = std::make_unique<Pooler>(std::vector<TemplateRef>{{"Fruit", coinT.get()}}, 2);
    TrackSegment* s = Make({{0, 0, 0}, {0, 0, 8}});
    Entity* root = s->GetEntity();
    Entity* batch = scene->CreateEntity("StaticBatch", root);  // made as the segment was built
    // Draws the line for Strip: children of the root present now, such as the batch, are kept,
    // while the gem added to the same root later is dropped.
    s->MarkBuilt();
    const size_t own = root->ChildCount();
    // Takes both coins of the pool, so a free count of 2 after Strip means that both came back.
    for (int i = 0; i < 2; ++i) Coin::coinPool->Get()->SetParent(s->collectibleTransform, true);
    Ref<Entity> rock(scene->CreateEntity("Rock", s->objectRoot));
    Ref<Entity> bird(scene->CreateEntity("Bird", s->objectRoot));
    Ref<Entity> gem(scene->CreateEntity("Gem", root));
    engine->Destroy(bird.Get());  // already on its way out: dropped all the same
    s->Strip();
    // Out of the tree at once, so that a segment switched on again in this frame has none of it.
    EXPECT_EQ(s->objectRoot->ChildCount(), 1u);
    EXPECT_EQ(s->objectRoot->Child(0), s->collectibleTransform);
    EXPECT_EQ(s->collectibleTransform->ChildCount(), 0u);
    EXPECT_EQ(root->ChildCount(), own);
    EXPECT_EQ(Coin::coinPool->FreeCount(), 2u);
    Frames(1);
    EXPECT_FALSE(rock);
    EXPECT_FALSE(bird);
    EXPECT_FALSE(gem);
    EXPECT_EQ(batch->Parent(), root);
    EXPECT_NE(root->FindChild("Path"), nullptr);
    Coin::coinPool.reset();
}

TEST_F(SegmentTest, PoolGivesBackASegmentOfTheSameTemplateAtTheOriginAndKeepsAFewPerTemplate) {
    SegmentPool pool;
    TrackSegment* a = Make({{0, 0, 0}, {0, 0, 8}});
    const Template& ta = *m_Templates.back();
    TrackSegment* b = Make({{0, 0, 0}, {0, 0, 4}});
    const Template& tb = *m_Templates.back();
    for (TrackSegment* s : {a, b}) {
        s->MarkBuilt();
        // Moved and turned first, so that the origin and identity rotation expected after Take
        // show a real reset.
        s->GetEntity()->SetPositionAndRotation({5, 1, 40},
                                               glm::angleAxis(0.3f, glm::vec3(0, 1, 0)));
    }
    EXPECT_EQ(pool.Take(ta), nullptr);
    pool.Give(*a);
    EXPECT_FALSE(a->GetEntity()->ActiveSelf());
    EXPECT_EQ(pool.Take(tb), nullptr);  // another template's segment is no use
    TrackSegment* again = pool.Take(ta);
    ASSERT_EQ(again, a);
    EXPECT_TRUE(a->GetEntity()->ActiveSelf());
    EXPECT_EQ(a->GetEntity()->Position(), glm::vec3(0.0f));
    EXPECT_EQ(a->GetEntity()->Rotation(), glm::quat(1, 0, 0, 0));
    EXPECT_FLOAT_EQ(a->worldLength(), 8.0f);
    // Only a successful Take counts: the two calls that returned null left the count alone.
    EXPECT_EQ(pool.TakenCount(), 1u);
    EXPECT_EQ(pool.IdleCount(), 0u);

    // Beyond the per-template bound, and a segment never built, are destroyed instead.
    std::vector<Ref<Entity>> given;
    // The pool holds none of this template here, since the only one was taken out again, so it is
    // the last of these that goes over the bound.
    for (size_t i = 0; i < SegmentPool::k_IdlePerTemplate + 1; ++i) {
        TrackSegment* s = scene->Instantiate(ta)->GetComponent<TrackSegment>();
        s->MarkBuilt();
        given.emplace_back(s->GetEntity());
        pool.Give(*s);
    }
    // No segment of tb is idle, so this one is turned away for lacking MarkBuilt and not for the
    // bound.
    Ref<Entity> unbuilt(scene->Instantiate(tb));
    pool.Give(*unbuilt->GetComponent<TrackSegment>());
    Frames(1);
    EXPECT_EQ(pool.IdleCount(), SegmentPool::k_IdlePerTemplate);
    EXPECT_FALSE(given.back());
    EXPECT_FALSE(unbuilt);
    // A segment destroyed behind the pool's back (a scene unload) is not handed out.
    engine->Destroy(given[0].Get());
    Frames(1);
    // One of the k_IdlePerTemplate idle segments is gone, so one fewer can be taken before Take
    // returns null.
    for (size_t i = 0; i + 1 < SegmentPool::k_IdlePerTemplate; ++i)
        EXPECT_NE(pool.Take(ta), nullptr);
    EXPECT_EQ(pool.Take(ta), nullptr);
    // b was marked built above, so Give keeps it and it is Clear that destroys it.
    Ref<Entity> idle(b->GetEntity());
    pool.Give(*b);
    pool.Clear();
    Frames(1);
    EXPECT_EQ(pool.IdleCount(), 0u);
    EXPECT_FALSE(idle);
}

TEST_F(SegmentTest, WorldCurverPublishesItsStrengthEveryFrame) {
    Entity* e = scene->CreateEntity("Curver");
    auto* w = e->AddComponent<WorldCurver>();
    // Read before a frame has run: the default of 0.01 is already in place when AddComponent
    // returns.
    EXPECT_FLOAT_EQ(RenderSettings::GetGlobalFloat("_CurveStrength"), 0.01f);
    w->curveStrength = 0.004f;
    Frames(1);
    EXPECT_FLOAT_EQ(RenderSettings::GetGlobalFloat("_CurveStrength"), 0.004f);
}

}  // namespace
}  // namespace qmx::test
