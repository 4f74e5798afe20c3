/*
 * Tests build the world with the Make functions, queue input, step frames and then read the
 * results through the fixture's pointers. Each pointer stays null until its Make function has run,
 * so a test that only calls MakeLevel must not touch the hero. Input is queued rather than
 * applied, so it shows only after a later frame.
 */
#pragma once
// A small jump-and-duck world built in code: camera with the Level, the ground with its
// collider and spawners, the hero with a body, standing and ducking boxes.
#include <gtest/gtest.h>

#include "../platform/core/EngineFixture.h"
#include "dash/DashInput.h"
#include "dash/HitObstacles.h"
#include "dash/JumpAndDuck.h"
#include "dash/Level.h"
#include "platform/core/Random.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/2d/Collider2D.h"
#include "platform/physics/2d/Rigidbody2D.h"
#include "platform/render/Camera.h"

namespace qmx::dash::test {

class DashTest : public qmx::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A fixed seed makes whatever is drawn from Random repeat from run to run.
        Random::InitState(7);
        engine->AddSystem(&input);
    }
    void TearDown() override {
        engine->RemoveSystem(&input);
        EngineTest::TearDown();
    }
    // Holds or lets go of a key from the next frame on.
    void Key(qmx::Key key, bool down) {
        if (down)
            input.Queue().KeyDown(key);
        else
            input.Queue().KeyUp(key);
    }
    // The jump follows on the second frame after this call, since a touch counts as a tap only
    // once it lifts.
    void Tap() { input.Virtual().Tap(VirtualInput::ScreenCentre()); }

    Level* MakeLevel() {
        Entity* cam = engine->CreateEntity("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>()->orthographic = true;
        level = cam->AddComponent<Level>();
        return level;
    }
    Entity* MakeGround(float width = 40.0f) {
        ground = engine->CreateEntity("Ground");
        ground->SetLocalScale({width, 1, 1});
        auto* c = ground->AddComponent<BoxCollider2D>();
        // Half a unit down puts the ground's top at height 0, where the hero's origin rests.
        c->offset = {0, -0.5f};
        return ground;
    }
    BoxCollider2D* ChildBox(Entity* parent, const char* name, glm::vec2 size) {
        Entity* e = engine->CreateEntity(name, parent);
        auto* c = e->AddComponent<BoxCollider2D>();
        c->size = size;
        // Raising the box by half its height puts its bottom at the parent's origin: the standing
        // box spans 0 to 2, the ducking one 0 to 1. Swapping them therefore keeps the feet level.
        c->offset = {0, size.y * 0.5f};
        return c;
    }
    Entity* MakeHero(glm::vec3 at = {-5, 0, 0}) {
        hero = engine->CreateEntity("Hero");
        hero->tag = "Player";
        hero->SetPosition(at);
        auto* body = hero->AddComponent<Rigidbody2D>();
        body->bodyType = RigidbodyType2D::Kinematic;
        jd = hero->AddComponent<JumpAndDuck>();
        jd->standingCollider = ChildBox(hero, "Standing", {1.0f, 2.0f});
        jd->duckingCollider = ChildBox(hero, "Ducking", {1.6f, 1.0f});
        hit = hero->AddComponent<HitObstacles>();
        return hero;
    }
    // No frame runs in here, so a test can still add parts, such as dust or an animator, before
    // the components first update.
    void MakeAll() {
        MakeLevel();
        MakeGround();
        MakeHero();
    }
    float HeroY() const { return hero->Position().y; }

    InputSystem input;
    Level* level = nullptr;
    Entity* ground = nullptr;
    Entity* hero = nullptr;
    JumpAndDuck* jd = nullptr;
    HitObstacles* hit = nullptr;
};

}  // namespace qmx::dash::test
