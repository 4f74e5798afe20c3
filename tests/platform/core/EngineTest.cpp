/*
 * Steps the engine frame by frame and checks what each step leaves behind. Recorder components
 * write their callbacks to one shared list, which the lifecycle tests clear at chosen moments and
 * mostly compare as an exact sequence. The other tests look at transforms, lookup, scene loading,
 * time and random numbers. Destruction and scene changes take effect while a frame runs, so those
 * tests ask first, step, and then look through a Ref, which reads as empty once its object is
 * gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace qmx::test {
namespace {

std::vector<std::string> g_Calls;

class Recorder : public Component {
public:
    // Read at the moment of each call. Awake and OnEnable run inside AddComponent on an active
    // entity, before a test can set the tag, so they are recorded as "r".
    std::string tag = "r";
    void Awake() override { g_Calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_Calls.push_back(tag + ".OnEnable"); }
    void Start() override { g_Calls.push_back(tag + ".Start"); }
    void Update() override { g_Calls.push_back(tag + ".Update"); }
    void FixedUpdate() override { g_Calls.push_back(tag + ".FixedUpdate"); }
    void LateUpdate() override { g_Calls.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_Calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_Calls.push_back(tag + ".OnDestroy"); }
};

class LifecycleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The list is global, so entries left by an earlier test would upset the exact
        // comparisons.
        g_Calls.clear();
    }
};

TEST_F(LifecycleTest, CallbacksFollowTheFrameOrder) {
    Entity* e = engine->CreateEntity("E");
    e->AddComponent<Recorder>();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    g_Calls.clear();
    // Start waits for the first frame and comes before that frame's FixedUpdate.
    Frames(1);
    EXPECT_EQ(g_Calls,
              (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

// The frame walks lists of the components that have each method: they must keep creation
// order whatever order the components started in, take in what is enabled later (started
// first) and let go of what is destroyed.
TEST_F(LifecycleTest, UpdatesKeepCreationOrderAsComponentsStartLaterAndLeave) {
    Entity* e = engine->CreateEntity("E");
    auto* a = e->AddComponent<Recorder>();
    auto* b = e->AddComponent<Recorder>();
    auto* c = e->AddComponent<Recorder>();
    a->tag = "a";
    b->tag = "b";
    c->tag = "c";
    // Disabled before any frame has run, so b has not had its Start when a and c get theirs.
    b->SetEnabled(false);
    e->AddComponent<Component>();  // no methods of its own: never called
    Frames(2);
    g_Calls.clear();
    // OnEnable runs at once and Start at the beginning of the next frame. From then on b is called
    // between a and c, its place by creation, although it started last.
    b->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(g_Calls,
              (std::vector<std::string>{"b.OnEnable", "b.Start", "a.FixedUpdate", "b.FixedUpdate",
                                        "c.FixedUpdate", "a.Update", "b.Update", "c.Update",
                                        "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}));
    Entity* late = engine->CreateEntity("Late");
    auto* d = late->AddComponent<Recorder>();
    d->tag = "d";
    engine->Destroy(b);
    a->SetEnabled(false);
    // This frame takes in d's Start and the end of b, which is destroyed only as the frame closes.
    // The list is cleared after it, so the next frame shows just the settled order.
    Frames(1);
    g_Calls.clear();
    Frames(1);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"c.FixedUpdate", "d.FixedUpdate", "c.Update",
                                                 "d.Update", "c.LateUpdate", "d.LateUpdate"}));
}

TEST_F(LifecycleTest, AwakeWaitsForActivationAndDisableStopsUpdates) {
    Entity* parent = engine->CreateEntity("P");
    parent->SetActive(false);
    Entity* child = engine->CreateEntity("C", parent);
    auto* r = child->AddComponent<Recorder>();
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_FALSE(child->ActiveInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    g_Calls.clear();
    r->SetEnabled(false);
    Frames(1);
    // No Start appears: r was disabled before its first frame.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"r.OnDisable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndRefsClear) {
    Entity* e = engine->CreateEntity("E");
    auto* r = e->AddComponent<Recorder>();
    Ref<Entity> ref(e);
    Ref<Recorder> cref(r);
    Frames(1);
    g_Calls.clear();
    engine->Destroy(e);
    EXPECT_TRUE(ref);  // still there during the frame
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(cref);
    EXPECT_EQ(g_Calls.back(), "r.OnDestroy");
}

TEST_F(LifecycleTest, DestroyWithDelayWaitsForGameTime) {
    Entity* e = engine->CreateEntity("E");
    Ref<Entity> ref(e);
    engine->Destroy(e, 0.5f);
    // A frame is 1/30 s of game time. 14 frames make 0.467 s, short of the delay, and 16 make
    // 0.533 s, past it.
    Frames(14);  // 0.467 s
    EXPECT_TRUE(ref);
    Frames(2);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAParentDestroysChildren) {
    Entity* p = engine->CreateEntity("P");
    Entity* c = engine->CreateEntity("C", p);
    Ref<Entity> cref(c);
    engine->Destroy(p);
    Frames(1);
    EXPECT_FALSE(cref);
    // The child had no Destroy of its own; it went with its parent.
    EXPECT_EQ(scene->EntityCount(), 0u);
}

TEST_F(EngineTest, WorldTransformsFollowParents) {
    Entity* p = engine->CreateEntity("P");
    Entity* c = engine->CreateEntity("C", p);
    p->SetLocalPosition({10, 0, 0});
    p->SetLocalEulerAngles({0, 90, 0});
    c->SetLocalPosition({0, 0, 1});
    // The parent's quarter turn about Y maps the child's local +Z onto world +X, so x is 10 + 1 =
    // 11 and z is 0.
    glm::vec3 w = c->Position();
    EXPECT_NEAR(w.x, 11.0f, 1e-4);
    EXPECT_NEAR(w.z, 0.0f, 1e-4);
    // Re-parenting that keeps the world placement.
    Entity* other = engine->CreateEntity("O");
    other->SetLocalPosition({-5, 0, 0});
    // Keeping the world place rewrites the local one: 11 - (-5) = 16. With false, further down,
    // the local 16 is kept and the world place moves instead.
    c->SetParent(other, true);
    EXPECT_NEAR(c->Position().x, 11.0f, 1e-4);
    EXPECT_NEAR(c->LocalPosition().x, 16.0f, 1e-4);
    c->SetParent(p, false);
    EXPECT_NEAR(c->LocalPosition().x, 16.0f, 1e-4);
}

TEST_F(EngineTest, FindByNamePathAndTagSkipsInactive) {
    Entity* a = engine->CreateEntity("A");
    Entity* b = engine->CreateEntity("B", a);
    b->tag = "Player";
    EXPECT_EQ(engine->Find("B"), b);
    EXPECT_EQ(engine->Find("A/B"), b);
    EXPECT_EQ(engine->FindWithTag("Player"), b);
    // Only the parent is switched off, yet B is no longer found: the search goes by activity in
    // the hierarchy, not by the entity's own flag.
    a->SetActive(false);
    EXPECT_EQ(engine->Find("B"), nullptr);
    EXPECT_EQ(engine->FindWithTag("Player"), nullptr);
}

TEST_F(EngineTest, PersistentEntitiesSurviveSingleLoads) {
    engine->RegisterSceneBuilder("Next", [](Scene& s) {
        s.CreateEntity("InNext");
        return true;
    });
    Entity* keep = engine->CreateEntity("Keep");
    Ref<Entity> keepRef(keep);
    Ref<Entity> goneRef(engine->CreateEntity("Gone"));
    engine->DontDestroyOnLoad(keep);
    // The load happens during the next frame. Single mode then destroys what was in the old scene,
    // apart from the entity marked to stay.
    engine->LoadScene("Next");
    Frames(1);
    EXPECT_TRUE(keepRef);
    EXPECT_FALSE(goneRef);
    ASSERT_NE(engine->Find("InNext"), nullptr);
    EXPECT_EQ(engine->ActiveScene()->Name(), "Next");
}

TEST_F(EngineTest, AsyncLoadReportsProgressAndAdditiveUnload) {
    engine->RegisterSceneBuilder("Store", [](Scene& s) {
        s.CreateEntity("StoreRoot");
        return true;
    });
    auto op = engine->LoadSceneAsync("Store", LoadSceneMode::Additive);
    EXPECT_FALSE(op->isDone);
    std::vector<float> progress;
    // The limit of 10 frames turns a load that does not finish into a failed assertion below, not
    // an endless loop.
    for (int i = 0; i < 10 && !op->isDone; ++i) {
        Frames(1);
        progress.push_back(op->progress);
    }
    ASSERT_TRUE(op->isDone);
    // More than one entry, the first below 1, shows that the load is spread over several frames.
    EXPECT_GT(progress.size(), 1u);
    EXPECT_LT(progress.front(), 1.0f);
    EXPECT_NE(engine->Find("StoreRoot"), nullptr);
    EXPECT_EQ(engine->ActiveScene(), scene);  // additive keeps the active scene
    auto un = engine->UnloadSceneAsync("Store");
    Frames(1);
    EXPECT_TRUE(un->isDone);
    EXPECT_EQ(engine->Find("StoreRoot"), nullptr);
}

TEST_F(EngineTest, MissingSceneIsAnErrorAndNothingChanges) {
    LogCapture log;
    Entity* e = engine->CreateEntity("Stay");
    Ref<Entity> ref(e);
    engine->LoadScene("Nope");
    Frames(1);
    // The failed load must not have torn down the current scene first.
    EXPECT_TRUE(ref);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Nope"));
}

TEST_F(EngineTest, TimeScaleAffectsScaledTimeOnly) {
    Time::timeScale = 0.0f;
    // 30 frames are one second of unscaled time. The realtime clock agrees because it follows the
    // simulated frames, not the wall clock.
    Frames(30);
    EXPECT_FLOAT_EQ(Time::time, 0.0f);
    EXPECT_NEAR(Time::unscaledTime, 1.0f, 1e-4);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 1.0, 1e-4);
    // The scale is static, so it is set back for whatever runs next.
    Time::timeScale = 1.0f;
}

TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
    Random::InitState(42);
    std::vector<int> a;
    for (int i = 0; i < 100; ++i) a.push_back(Random::Range(0, 5));
    Random::InitState(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(0, 5), a[i]);
    for (int v : a) {
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 5);
    }
    // The integer range leaves out its upper bound, so this one is empty and gives back the lower
    // bound. The float range below may reach its upper bound.
    EXPECT_EQ(Random::Range(3, 3), 3);
    for (int i = 0; i < 1000; ++i) {
        float f = Random::Range(-1.0f, 2.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 2.0f);
    }
}

}  // namespace
}  // namespace qmx::test
