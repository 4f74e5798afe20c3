// Every shipped character ("Redmond" and the dinosaurs to buy), loaded from its real pack: its
// animator controller walks through a run (idle, start, running, jumps and slides, hits, death),
// the hit state hands the run back by itself, the poses keep the model on the ground and under the
// sliding box, and every part of the model blinks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <functional>
#include <glm/gtc/quaternion.hpp>

#include "../platform/core/EngineFixture.h"
#include "character/Character.h"
#include "character/CharacterDatabase.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/data/AssetPacks.h"
#include "platform/data/Json.h"
#include "platform/data/Template.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "track/AssetPackDatabaseHandler.h"
#include "track/ThemeDatabase.h"

namespace qmx::test {
namespace {

// The top of the runner's collision box while sliding (its height halved, its bottom kept),
// read from the runner scene's "CharacterCollider" entity; NaN when it is not found.
float SlidingBoxTop() {
    std::string text;
    if (!ReadTextFile(
            (std::filesystem::path(QMX_TEST_CONTENT_DIR) / "scenes" / "Qmx_Runner.json").string(),
            text))
        return NAN;
    std::optional<Json> scene = ParseJson(text, nullptr);
    if (!scene) return NAN;
    std::function<float(const Json&)> find = [&](const Json& entities) -> float {
        for (const Json& e : entities) {
            if (e.value("name", "") == "CharacterCollider")
                for (const Json& c : e.value("components", Json::array()))
                    if (c.value("type", "") == "BoxCollider")
                        return c["center"][1].get<float>();  // the new top is the old centre
            if (e.contains("children")) {
                float top = find(e["children"]);
                if (!std::isnan(top)) return top;
            }
        }
        return NAN;
    };
    return find((*scene)["entities"]);
}

struct Extent {
    float low = FLT_MAX, high = -FLT_MAX;
};

// World heights reached by the meshes drawn under `root` (active ones only).
Extent HeightOf(Entity& root) {
    Extent e;
    std::vector<MeshRenderer*> meshes;
    root.GetComponentsInChildren(meshes);
    for (MeshRenderer* m : meshes) {
        int index = m->MeshIndex();
        if (index < 0) continue;
        const glm::mat4& world = m->GetEntity()->LocalToWorld();
        for (const Vertex& v : Meshes::Get(index).vertices) {
            float y = (world * glm::vec4(v.position, 1.0f)).y;
            e.low = std::min(e.low, y);
            e.high = std::max(e.high, y);
        }
    }
    return e;
}

class ShippedCharacterTest : public EngineTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_SavedContent = Application::contentPath;
        m_SavedPlatform = Application::platform;
        Application::contentPath = QMX_TEST_CONTENT_DIR;
        Application::platform = "Linux";
        Reset();
        TemplateLibrary::Get().SetSearchRoot(
            (std::filesystem::path(QMX_TEST_CONTENT_DIR) / "templates").string());
        engine->AddSystem(&m_Anim);

        LogCapture log;
        AssetPackDatabaseHandler::Load();
        for (int i = 0; i < 300 && !CharacterDatabase::loaded(); ++i) Frames(1);
        ASSERT_TRUE(CharacterDatabase::loaded());
        const Template* t = CharacterDatabase::GetCharacterTemplate(GetParam());
        ASSERT_NE(t, nullptr);
        model = scene->Instantiate(*t, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        character = model->GetComponent<Character>();
        ASSERT_NE(character, nullptr);
        animator = character->animator.Get();
        Frames(1);  // enters the default state
        for (const auto& l : log.Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
    }
    void TearDown() override {
        engine->RemoveSystem(&m_Anim);
        EngineTest::TearDown();
        Reset();
        Application::contentPath = m_SavedContent;
        Application::platform = m_SavedPlatform;
    }
    static void Reset() {
        AssetPacks::Reset();
        CharacterDatabase::Reset();
        ThemeDatabase::Reset();
        TemplateLibrary::Get().Clear();
        AnimatorControllers::Clear();
        AnimationClips::Clear();
    }

    bool In(const char* state) const {
        return animator->GetCurrentAnimatorStateInfo(0).IsName(state);
    }
    // Steps up to `limit` frames until the state is `state`; whether it got there.
    bool ReachedWithin(const char* state, int limit) {
        for (int n = 0; n < limit && !In(state); ++n) Frames(1);
        return In(state);
    }
    const AnimatorStateDef& StateDef(const char* name) const {
        const AnimatorController* c = animator->controller;
        int i = c->FindState(0, Animator::StringToHash(name));
        EXPECT_GE(i, 0) << name;
        return c->layers[0].states[static_cast<size_t>(std::max(i, 0))];
    }
    Entity& Model() const { return *model->FindChild("Model"); }

    Entity* model = nullptr;
    Character* character = nullptr;
    Animator* animator = nullptr;

private:
    AnimationSystem m_Anim;
    std::string m_SavedContent, m_SavedPlatform;
};

TEST_P(ShippedCharacterTest, ARunThroughTheControllerFromTheStartToDeath) {
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->GetEntity(), model);  // the instance's own animator, not the template's
    ASSERT_NE(animator->controller, nullptr);
    EXPECT_EQ(animator->controller->name, GetParam());
    EXPECT_TRUE(In("Start"));

    // The countdown ends: a short start, then the looping run by exit time.
    animator->Play("runStart");
    animator->SetBool("Moving", true);
    Frames(1);
    EXPECT_TRUE(In("runStart"));
    ASSERT_TRUE(ReachedWithin("Running", 30));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).loop);

    // A jump at 10 units/s over 4 units lasts 0.4 s (12 frames); "JumpSpeed" as the
    // controller sets it makes that one pass of the jump clip.
    const float jumpSpeed = 0.6f * 10.0f / 4.0f;
    animator->SetFloat("JumpSpeed", jumpSpeed);
    animator->SetBool("Jumping", true);
    Frames(1);
    ASSERT_TRUE(In("Jumping"));
    Frames(12);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f, 0.01f);
    EXPECT_TRUE(In("Jumping"));  // held until the controller ends the jump
    animator->SetBool("Jumping", false);
    Frames(1);
    EXPECT_TRUE(In("Running"));

    // Slides the same way; a slide begun in the air waits for the landing.
    animator->SetBool("Sliding", true);
    Frames(1);
    ASSERT_TRUE(In("Sliding"));
    Frames(12);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f, 0.01f);
    animator->SetBool("Sliding", false);
    Frames(1);
    EXPECT_TRUE(In("Running"));
    animator->SetBool("Jumping", true);
    Frames(1);
    animator->SetBool("Sliding", true);
    Frames(3);
    EXPECT_TRUE(In("Jumping"));
    animator->SetBool("Jumping", false);
    Frames(1);
    EXPECT_TRUE(In("Sliding"));
    animator->SetBool("Sliding", false);
    Frames(1);
    EXPECT_TRUE(In("Running"));

    // A hit stops the run ("Moving" false, and nothing sets it again): the hit state must
    // still be left by itself, since leaving it is what restarts the track.
    animator->SetBool("Moving", false);
    animator->SetTrigger("Hit");
    Frames(1);
    ASSERT_TRUE(In("Hit"));
    float hitLength = animator->GetCurrentAnimatorStateInfo(0).length;
    EXPECT_GE(hitLength, 0.6f);
    EXPECT_LE(hitLength, 1.0f);
    std::vector<std::string> behaviours;
    for (const auto& b : StateDef("Hit").behaviours) behaviours.push_back(b.type->name);
    EXPECT_EQ(behaviours, std::vector<std::string>{"RestartRunning"});
    int frames = 0;
    while (frames < 90 && In("Hit")) {
        Frames(1);
        ++frames;
    }
    EXPECT_LT(frames, 90) << "the hit state is never left";
    EXPECT_TRUE(In("Running"));

    // The last life: "Hit", then "Dead" on the next frame (the run state's check).
    animator->SetTrigger("Hit");
    Frames(1);
    EXPECT_TRUE(In("Hit"));
    animator->SetBool("Dead", true);
    Frames(1);
    EXPECT_TRUE(In("Dead"));
    animator->SetTrigger("Hit");  // a hit on the fallen character changes nothing
    Frames(150);
    EXPECT_TRUE(In("Dead"));
    glm::vec3 up = glm::quat_cast(Model().LocalToWorld()) * glm::vec3(0, 1, 0);
    EXPECT_LT(std::abs(up.y), 0.3f) << "the dead pose lies on its side";

    // A second chance starts over from "Start", with nothing of the dead pose left over.
    animator->SetBool("Dead", false);
    animator->ResetTrigger("Hit");
    animator->Play("Start");
    Frames(1);
    EXPECT_TRUE(In("Start"));
    EXPECT_NEAR(glm::length(Model().LocalPosition()), 0.0f, 1e-4f);
    EXPECT_NEAR(std::abs(glm::dot(Model().LocalRotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-4f);
}

TEST_P(ShippedCharacterTest, IdleVariantsComeBackToStart) {
    std::vector<std::string> behaviours;
    for (const auto& b : StateDef("Start").behaviours) behaviours.push_back(b.type->name);
    EXPECT_EQ(behaviours, std::vector<std::string>{"RandomAnimation"});
    // Whatever the pick, the idle keeps cycling through "Start" and never runs by itself.
    for (int pick : {0, 1}) {
        animator->Play("Start");
        Frames(1);
        animator->SetInteger("RandomIdle", pick);
        EXPECT_TRUE(ReachedWithin(pick == 1 ? "IdleLook" : "Idle", 90)) << pick;
        EXPECT_TRUE(ReachedWithin("Start", 120)) << pick;
    }
}

TEST_P(ShippedCharacterTest, PosesKeepTheModelOnTheGroundAndUnderTheSlidingBox) {
    animator->Play("Running");
    Frames(1);
    for (int i = 0; i < 30; ++i) {  // two and a half strides
        Frames(1);
        Extent e = HeightOf(*model);
        EXPECT_GE(e.low, -0.01f) << "frame " << i << ": sunk into the ground";
        EXPECT_LE(e.low, 0.02f) << "frame " << i << ": floating";
    }
    animator->SetFloat("JumpSpeed", 1.0f);
    animator->SetBool("Sliding", true);
    Frames(1);
    ASSERT_TRUE(In("Sliding"));
    Frames(10);  // about half way through the slide
    Extent slide = HeightOf(*model);
    float boxTop = SlidingBoxTop();
    ASSERT_FALSE(std::isnan(boxTop));
    EXPECT_LE(slide.high, boxTop);
    EXPECT_GE(slide.low, -0.01f);

    animator->SetBool("Dead", true);
    Frames(60);
    Extent dead = HeightOf(*model);
    EXPECT_GE(dead.low, -0.02f);
    EXPECT_LE(dead.low, 0.03f);  // lying on the ground, not above it
}

TEST_P(ShippedCharacterTest, EveryPartBlinksAndTheSoundsAreThere) {
    std::vector<MeshRenderer*> meshes;
    model->GetComponentsInChildren(meshes, true);  // hidden accessories too
    EXPECT_GT(meshes.size(), 20u);
    for (MeshRenderer* m : meshes) EXPECT_TRUE(m->material.blinking) << m->GetEntity()->name;
    for (const AudioClipPtr& s :
         {character->jumpSound, character->hitSound, character->deathSound}) {
        ASSERT_NE(s, nullptr);
        EXPECT_GT(s->length(), 0.1f);
    }
    // Accessories still work from their places in the rig.
    ASSERT_EQ(character->accessories.size(), 2u);
    character->SetupAccesory(0);
    ASSERT_NE(character->accessories[0].Get(), nullptr);
    EXPECT_TRUE(character->accessories[0]->GetEntity()->ActiveInHierarchy());
    EXPECT_FALSE(character->accessories[1]->GetEntity()->ActiveInHierarchy());
    // Each is for sale, with a picture that ships.
    for (const auto& a : character->accessories) {
        ASSERT_NE(a.Get(), nullptr);
        EXPECT_GT(a->cost, 0) << a->accessoryName;
        EXPECT_TRUE(
            std::filesystem::exists(std::filesystem::path(QMX_TEST_CONTENT_DIR) / a->accessoryIcon))
            << a->accessoryName << ": " << a->accessoryIcon;
    }
}

INSTANTIATE_TEST_SUITE_P(Characters, ShippedCharacterTest,
                         ::testing::Values("Redmond", "Trixie", "Stego"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace
}  // namespace qmx::test
