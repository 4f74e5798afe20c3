/*
 * Checks how a scene becomes a RenderFrame, without drawing anything. A test sets up cameras,
 * meshes, sprites and static settings, calls Build, and reads the passes, the draw order, the
 * items and the lighting out of the shared frame. A pass is a range of the order list, whose
 * entries are indices into the items, so the helpers follow both steps to turn a pass back into
 * entity names. Textures must exist before Build, since the sorting and the sprite sizes depend on
 * their pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../core/EngineFixture.h"
#include "platform/core/Log.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SpriteRenderer.h"

namespace qmx::test {
namespace {

// Holds one frame that successive Build calls refill, and the list of mesh renderers by which draw
// items are named. A test that reads names must put its renderers into that list, or they come out
// as "?".
class RenderQueueTest : public EngineTest {
protected:
    void TearDown() override {
        EngineTest::TearDown();
        // The texture store is static, so an image left behind would still be found by the next
        // test. One test depends on this: it expects cell.png to be absent.
        Textures::Clear();
    }
    Camera* AddCamera(const std::string& name, int depth, uint32_t mask = 0xFFFFFFFFu) {
        Entity* e = engine->CreateEntity(name);
        // Ten units back, looking along +z, so a mesh placed at z is z + 10 ahead of the camera.
        e->SetLocalPosition({0, 0, -10});
        Camera* c = e->AddComponent<Camera>();
        c->depth = depth;
        c->cullingMask = mask;
        return c;
    }
    MeshRenderer* AddMesh(const std::string& name, const std::string& mesh, float z,
                          const std::string& texture = "", float alpha = 1.0f, int layer = 0) {
        Entity* e = engine->CreateEntity(name);
        e->layer = layer;
        e->SetLocalPosition({0, 0, z});
        auto* r = e->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->material.texture = texture;
        r->material.color.a = alpha;
        return r;
    }
    // The image is the same for all sprites here, and the test has to create cell.png itself for
    // the sprite to be drawn.
    SpriteRenderer* AddSprite(const std::string& name, int order, float z) {
        Entity* e = engine->CreateEntity(name);
        e->SetLocalPosition({0, 0, z});
        auto* s = e->AddComponent<SpriteRenderer>();
        s->sprite = "cell.png";
        s->sortingOrder = order;
        return s;
    }
    // Entity names in draw order for one pass.
    std::vector<std::string> Names(const CameraPass& pass) const {
        std::vector<std::string> out;
        for (uint32_t i = 0; i < pass.count; ++i) {
            // Two steps: the pass's range selects entries of the order list, and these index the
            // items. Sprite items carry no material and are named by their sorting order instead.
            const DrawItem& item = frame.items[frame.order[pass.first + i]];
            out.push_back(item.material ? Owner(item)
                                        : "sprite@" + std::to_string(item.sortingOrder));
        }
        return out;
    }
    std::string Owner(const DrawItem& item) const {
        // The item points at the renderer's own material, not at a copy, so comparing addresses
        // finds the owner even when two materials have equal values. The renderers must still
        // exist when this runs.
        for (auto* r : meshes)
            if (&r->material == item.material) return r->GetEntity()->name;
        return "?";
    }
    void Build(int w = 1280, int h = 720) {
        // A new queue for every build: whatever has to last from one build to the next cannot be
        // kept in it.
        RenderQueue queue;
        queue.Build(*engine, w, h, frame);
    }
    RenderFrame frame;
    std::vector<MeshRenderer*> meshes;
};

TEST_F(RenderQueueTest, CamerasDrawInDepthOrderWithTheirViewports) {
    // Viewports are fractions of the window as x, y, width, height: at 1280x720 this one becomes
    // 640, 0, 640, 360.
    AddCamera("Late", 5)->viewport = {0.5f, 0.0f, 0.5f, 0.5f};
    AddCamera("Early", -1);
    AddCamera("Middle", 2)->viewport = {0, 0, 0, 1};  // empty: draws nothing
    Build(1280, 720);
    ASSERT_EQ(frame.passes.size(), 2u);
    EXPECT_EQ(frame.passes[0].camera->GetEntity()->name, "Early");
    EXPECT_EQ(frame.passes[0].viewport, glm::ivec4(0, 0, 1280, 720));
    EXPECT_EQ(frame.passes[1].camera->GetEntity()->name, "Late");
    EXPECT_EQ(frame.passes[1].viewport, glm::ivec4(640, 0, 640, 360));
}

TEST_F(RenderQueueTest, OpaqueGroupedByTextureAndMeshThenTransparentBackToFront) {
    // The alpha values decide the sorting: a.png is solid, cutout.png has one solid and one clear
    // pixel, and smoke.png is half clear at 128. Only the last makes its mesh transparent.
    Textures::Create("a.png", 1, 1, {255, 0, 0, 255});
    Textures::Create("cutout.png", 2, 1, {255, 0, 0, 255, 0, 0, 0, 0});
    Textures::Create("smoke.png", 1, 1, {255, 255, 255, 128});
    Textures::Create("cell.png", 4, 4, std::vector<uint8_t>(64, 255), true);
    AddCamera("Cam", 0);
    // Created out of order on purpose, so creation order alone cannot give the expected result.
    // Among the transparent meshes Smoke is 40 ahead, the far glass 19 and the near glass 12.
    meshes = {AddMesh("SphereA", "sphere", 5, "a.png"),
              AddMesh("Box1", "box", 1),
              AddMesh("Glass near", "box", 2, "", 0.5f),
              AddMesh("BoxA", "box", 3, "a.png"),
              AddMesh("Sphere", "sphere", 4),
              AddMesh("Glass far", "box", 9, "", 0.5f),
              AddMesh("Box2", "box", 8),
              AddMesh("Smoke", "box", 30, "smoke.png"),
              AddMesh("Cutout", "box", 30, "cutout.png")};
    // Both sprites are nearer than any of the meshes, yet the one with order -1 must come before
    // them: the sorting order outranks distance.
    AddSprite("Front", 1, 0);
    AddSprite("Back", -1, 0);
    Build();
    ASSERT_EQ(frame.passes.size(), 1u);
    EXPECT_EQ(frame.passes[0].opaqueCount, 6u);
    // Opaque: untextured first, box before sphere, creation order inside a group (a texture
    // that is only clear or solid stays opaque). Then the transparent ones, half-clear
    // textures included, by sortingOrder, far to near within an order.
    EXPECT_EQ(
        Names(frame.passes[0]),
        (std::vector<std::string>{"Box1", "Box2", "Sphere", "BoxA", "SphereA", "Cutout",
                                  "sprite@-1", "Smoke", "Glass far", "Glass near", "sprite@1"}));
}

TEST_F(RenderQueueTest, SkipsWhatTheCameraCannotOrShouldNotSee) {
    // Every layer but 5, the one the "UI layer" mesh is on.
    AddCamera("Cam", 0, ~(1u << 5));
    meshes = {AddMesh("Shown", "box", 1),    AddMesh("UI layer", "box", 1, "", 1, 5),
              AddMesh("Hidden", "box", 1),   AddMesh("Disabled", "box", 1),
              AddMesh("Inactive", "box", 1), AddMesh("Unknown", "teapot", 1)};
    // The positions follow the list above: 2 is Hidden, 3 is Disabled, 4 is Inactive.
    meshes[2]->visible = false;
    meshes[3]->SetEnabled(false);
    meshes[4]->GetEntity()->SetActive(false);
    AddSprite("No image", 0, 1);  // cell.png does not exist
    LogCapture log;
    // Built twice to show that the unknown mesh is reported once. As each call uses its own queue,
    // the memory of having warned has to live outside the queue.
    Build();
    Build();
    ASSERT_EQ(frame.passes.size(), 1u);
    EXPECT_EQ(Names(frame.passes[0]), (std::vector<std::string>{"Shown"}));
    int warnings = 0;
    for (const auto& line : log.Lines())
        warnings += line.text.find("unknown mesh 'teapot'") != std::string::npos;
    EXPECT_EQ(warnings, 1) << "warned once";
}

TEST_F(RenderQueueTest, SpriteSizeAndCellComeFromItsImage) {
    Textures::Create("cell.png", 64, 32, std::vector<uint8_t>(64 * 32 * 4, 255), true);
    AddCamera("Cam", 0);
    SpriteRenderer* s = AddSprite("Sprite", 0, 0);
    s->pixelsPerUnit = 16;
    // In pixels: the cell runs from x 16 to 32 of 64, which is 0.25 to 0.5, and from y 0 to 16 of
    // 32, which is 0 to 0.5. The flip swaps the two x values, so the result starts at 0.5 and ends
    // at 0.25.
    s->rect = {16, 0, 16, 16};
    s->flipX = true;
    Build();
    ASSERT_EQ(frame.items.size(), 1u);
    const DrawItem& item = frame.items[0];
    // The quad is one unit wide, so the scale in the model matrix is the sprite's size in world
    // units.
    EXPECT_FLOAT_EQ(item.model[0][0], 1.0f);  // 16 pixels at 16 per unit
    EXPECT_FLOAT_EQ(item.model[1][1], 1.0f);
    EXPECT_EQ(item.uvRect, glm::vec4(0.5f, 0.0f, 0.25f, 0.5f)) << "flipped cell";
    EXPECT_EQ(item.mesh, Meshes::Find("quad"));
    EXPECT_TRUE(item.transparent);
}

TEST_F(RenderQueueTest, MeshTextureTilesAndScrollsThroughItsMaterial) {
    Textures::Create("stripes", 8, 8, std::vector<uint8_t>(8 * 8 * 4, 255), true);
    Textures::Create("cell.png", 8, 8, std::vector<uint8_t>(8 * 8 * 4, 255), true);
    AddCamera("Cam", 0);
    MeshRenderer* r = AddMesh("Band", "quad", 0, "stripes");
    r->material.mainTextureScale = {4.0f, 1.0f};
    r->material.mainTextureOffset = {0.25f, -0.5f};
    AddSprite("Sprite", 0, 0);
    Build();
    ASSERT_EQ(frame.items.size(), 2u);
    // The order of the items is not part of the check, so the mesh is picked out by its material,
    // which a sprite lacks.
    const DrawItem& mesh = frame.items[0].material ? frame.items[0] : frame.items[1];
    // The rectangle runs from the offset to offset plus scale: 0.25 + 4 = 4.25 and -0.5 + 1 = 0.5.
    // Values outside 0 to 1 need a texture that repeats.
    EXPECT_EQ(mesh.uvRect, glm::vec4(0.25f, -0.5f, 4.25f, 0.5f));
    EXPECT_TRUE(Textures::Get(Textures::Find("stripes"))->repeat) << "mesh textures wrap round";
    EXPECT_FALSE(Textures::Get(Textures::Find("cell.png"))->repeat) << "sprite textures clamp";
}

// The frame carries the scene's look, so that a back end needs nothing else: fog, ambient,
// sky, the main light (or none) and the two shader values the world shader reads.
TEST_F(RenderQueueTest, TheFrameCarriesFogAmbientSkyAndTheMainLight) {
    // The settings are static: this drops what earlier tests left, and the reset at the end keeps
    // the fog from later ones.
    RenderSettings::Reset();
    RenderSettings::fog = true;
    RenderSettings::fogStartDistance = 12.0f;
    RenderSettings::fogEndDistance = 34.0f;
    RenderSettings::fogColor = {0.1f, 0.2f, 0.3f, 1.0f};
    RenderSettings::ambientLight = {0.5f, 0.25f, 0.125f, 1.0f};
    RenderSettings::skyTop = {0.0f, 0.0f, 1.0f, 1.0f};
    RenderSettings::SetGlobalFloat("_BlinkingValue", 1.0f);
    RenderSettings::SetGlobalFloat("_CurveStrength", 2.0f);
    // No camera was added, so the lighting has to be filled in even for a frame without passes.
    Build();
    EXPECT_EQ(frame.lighting.lightColor, glm::vec3(0.0f)) << "no light: black";
    Entity* sun = engine->CreateEntity("Sun");
    // A quarter turn about x takes +z to -y.
    sun->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
    Light* light = sun->AddComponent<Light>();
    light->color = {1.0f, 0.5f, 0.0f, 1.0f};
    light->intensity = 2.0f;
    Build();
    const FrameLighting& l = frame.lighting;
    EXPECT_TRUE(l.fog);
    EXPECT_EQ(l.fogStart, 12.0f);
    EXPECT_EQ(l.fogEnd, 34.0f);
    EXPECT_EQ(l.fogColor, glm::vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(l.ambient, glm::vec3(0.5f, 0.25f, 0.125f));
    EXPECT_EQ(l.skyTop, glm::vec3(0.0f, 0.0f, 1.0f));
    // Colour times intensity: (1, 0.5, 0) x 2.
    EXPECT_EQ(l.lightColor, glm::vec3(2.0f, 1.0f, 0.0f));
    EXPECT_NEAR(glm::length(l.lightDirection - glm::normalize(sun->Forward())), 0.0f, 1e-5f);
    EXPECT_EQ(l.blinking, 1.0f);
    EXPECT_FLOAT_EQ(l.curveStrength, 2.0f * RenderSettings::k_CurveScale);
    RenderSettings::Reset();
}

// A perspective camera draws nothing it cannot show: behind it, past its far plane or the
// fog's end, or beside its view; what reaches into view by any part is kept, and so is what
// is only above or below it (the world's curve bends it into view). Round meshes small on
// screen are drawn coarse.
TEST_F(RenderQueueTest, LeavesOutWhatNoPixelShowsAndDrawsSmallRoundMeshesCoarse) {
    RenderSettings::Reset();
    Camera* cam = AddCamera("Cam", 0);  // at z = -10 looking along +z, 60 degrees tall
    cam->farClip = 200.0f;
    RenderSettings::fog = true;
    RenderSettings::fogStartDistance = 20.0f;
    RenderSettings::fogEndDistance = 60.0f;
    // Half the view's width at 11 ahead, for a 16:9 screen.
    const float halfWidth = 11.0f * std::tan(glm::radians(30.0f)) * 16.0f / 9.0f;
    struct Case {
        const char* name;
        const char* mesh;
        glm::vec3 at;
        float scale;
        bool drawn;
    };
    // The distances sit close to the limits. With the fog ending at 60, the box at z = 52 begins
    // 61.5 ahead and is dropped, while the one at 50.5 begins exactly at 60 and stays. A unit box
    // centred 1.5 beyond the side edge misses the view, but at scale 4 it extends 2 each way and
    // reaches in.
    const Case cases[] = {
        {"ahead", "box", {0, 0, 1}, 1, true},
        {"behind", "box", {0, 0, -12}, 1, false},
        {"around the camera", "box", {0, 0, -10}, 3, true},
        {"past the fog's end", "box", {0, 0, 52}, 1, false},
        {"across the fog's end", "box", {0, 0, 50.5f}, 1, true},
        {"beside", "box", {halfWidth + 1.5f, 0, 1}, 1, false},
        {"reaching in from beside", "box", {halfWidth + 0.5f, 0, 1}, 1, true},
        {"large beside", "box", {halfWidth + 1.5f, 0, 1}, 4, true},
        {"far above", "box", {0, 40, 1}, 1, true},
        {"near sphere", "sphere", {0, 0, -5}, 1, true},
        {"far sphere", "sphere", {0, 0, 45}, 1, true},
        {"far capsule", "capsule", {2, 0, 45}, 1, true},
        {"far box", "box", {-2, 0, 45}, 1, true},
    };
    for (const Case& c : cases) {
        // The z given here is a placeholder: the next line sets the full position.
        MeshRenderer* r = AddMesh(c.name, c.mesh, 0);
        r->GetEntity()->SetLocalPosition(c.at);
        r->GetEntity()->SetLocalScale(glm::vec3(c.scale));
        meshes.push_back(r);
    }
    Build();
    ASSERT_EQ(frame.passes.size(), 1u);
    const std::vector<std::string> drawn = Names(frame.passes[0]);
    for (const Case& c : cases) {
        const bool found = std::find(drawn.begin(), drawn.end(), c.name) != drawn.end();
        EXPECT_EQ(found, c.drawn) << c.name;
    }
    // Reads the mesh from the draw item, not from the renderer, because the coarse form is chosen
    // for the item.
    auto meshOf = [&](const std::string& name) {
        for (uint32_t i = 0; i < frame.passes[0].count; ++i) {
            const DrawItem& item = frame.items[frame.order[frame.passes[0].first + i]];
            if (Owner(item) == name) return std::string(Meshes::Name(item.mesh));
        }
        return std::string("not drawn");
    };
    // The near sphere is 5 ahead and the far shapes are 55. At that same distance the box keeps
    // its full mesh.
    EXPECT_EQ(meshOf("near sphere"), "sphere");
    EXPECT_EQ(meshOf("far sphere"), "sphere.coarse");
    EXPECT_EQ(meshOf("far capsule"), "capsule.coarse");
    EXPECT_EQ(meshOf("far box"), "box");

    // Without fog the far plane is the limit; an orthographic camera draws everything.
    RenderSettings::fog = false;
    Build();
    EXPECT_NE(std::find(Names(frame.passes[0]).begin(), Names(frame.passes[0]).end(),
                        "past the fog's end"),
              Names(frame.passes[0]).end());
    // Even the boxes behind and beside the camera count now, so the pass holds every case.
    cam->orthographic = true;
    Build();
    EXPECT_EQ(frame.passes[0].count, std::size(cases));
    RenderSettings::Reset();
}

}  // namespace
}  // namespace qmx::test
