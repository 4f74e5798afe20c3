// Routines that outlive their starter and scene loads; renderer layers across a hierarchy.
#include <gtest/gtest.h>

#include "flow/Helpers.h"
#include "flow/RoutineHost.h"
#include "platform/core/EngineFixture.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"

namespace qmx::test {
namespace {

// Checks that RoutineHost runs a routine independently of the entities and scene present when it
// started, that a deactivated host is replaced, and that a layer change reaches renderers deep in
// a hierarchy. CountFrames is the probe: it adds one to the caller's counter after each awaited
// frame, so the final count tells whether it ran to its end. The counter is held by pointer and
// must outlive the routine.
Routine CountFrames(int* counter, int frames) {
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame();
        ++*counter;
    }
}

class RoutineHostTest : public EngineTest {};

TEST_F(RoutineHostTest, ARoutineKeepsRunningAfterItsStarterAndTheSceneAreGone) {
    engine->RegisterSceneBuilder("Next", [](Scene& s) {
        s.CreateEntity("InNext");
        return true;
    });
    Entity* starter = engine->CreateEntity("Starter");
    int counter = 0;
    RoutineHost* host = RoutineHost::instance();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(RoutineHost::instance(), host);  // one host
    host->StartStaticRoutine(CountFrames(&counter, 10));
    engine->Destroy(starter);
    // Two frames leave the ten-frame routine part way, so the scene load falls in the middle of
    // it.
    Frames(2);
    engine->LoadSceneNow("Next");
    EXPECT_EQ(engine->Find("Starter"), nullptr);
    Frames(20);
    EXPECT_EQ(counter, 10);
    EXPECT_EQ(RoutineHost::instance(), host);
}

TEST_F(RoutineHostTest, ADeactivatedHostGoesAndANewOneIsMade) {
    RoutineHost* first = RoutineHost::instance();
    // The Ref turns false once its entity is destroyed, which the raw pointer cannot show.
    Ref<Entity> firstEntity(first->GetEntity());
    first->GetEntity()->SetActive(false);
    Frames(1);
    EXPECT_FALSE(firstEntity);
    RoutineHost* second = RoutineHost::instance();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsActiveAndEnabled());
    int counter = 0;
    second->StartStaticRoutine(CountFrames(&counter, 2));
    Frames(3);
    EXPECT_EQ(counter, 2);
}

TEST_F(RoutineHostTest, RendererLayersChangeThroughTheWholeHierarchy) {
    Entity* root = engine->CreateEntity("Preview");
    root->AddComponent<MeshRenderer>();
    // Has no renderer itself but sits above two entities that do, so the walk must go on past it.
    Entity* plain = engine->CreateEntity("Pivot", root);
    Entity* hidden = engine->CreateEntity("Hidden", plain);
    hidden->AddComponent<SpriteRenderer>();
    hidden->SetActive(false);
    Entity* deep = engine->CreateEntity("Deep", hidden);
    deep->AddComponent<MeshRenderer>();
    Helpers::SetRendererLayerRecursive(root, 5);
    EXPECT_EQ(root->layer, 5);
    EXPECT_EQ(hidden->layer, 5);
    EXPECT_EQ(deep->layer, 5);
    EXPECT_EQ(plain->layer, 0);  // no renderer: untouched
}

}  // namespace
}  // namespace qmx::test
