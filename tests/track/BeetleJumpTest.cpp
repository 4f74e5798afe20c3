// A jump over the shipped beetle, with the runner's box, jump and speeds as the runner scene
// ships them: the frames on which a jump may begin and clear it form one window of at least six
// frames (0.2 s), at the run's start speed and at its top speed. The taller, deeper beetle of
// an earlier build, which a new player could only jump in a 3-frame window at the start speed,
// shows the sweep telling the two apart.
#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>

#include "../character/RunnerFixture.h"
#include "platform/core/Log.h"
#include "platform/data/Json.h"
#include "track/PatrollingObstacle.h"

namespace qmx::test {
namespace {

const std::filesystem::path k_Content = QMX_TEST_CONTENT_DIR;

std::string ReadContent(const std::filesystem::path& relative) {
    std::string text;
    EXPECT_TRUE(ReadTextFile((k_Content / relative).string(), text)) << relative;
    return text;
}

// The settings of the component `type` on the entity `name` of a shipped scene (null if none).
Json SceneComponent(const std::string& sceneName, const std::string& name,
                    const std::string& type) {
    std::optional<Json> scene = ParseJson(ReadContent("scenes/" + sceneName + ".json"), nullptr);
    if (!scene) return nullptr;
    std::function<Json(const Json&)> find = [&](const Json& entities) -> Json {
        for (const Json& e : entities) {
            if (e.value("name", "") == name)
                for (const Json& c : e.value("components", Json::array()))
                    if (c.value("type", "") == type) return c;
            if (e.contains("children"))
                if (Json c = find(e["children"]); !c.is_null()) return c;
        }
        return nullptr;
    };
    return find((*scene)["entities"]);
}

glm::vec3 Vec3(const Json& j) {
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

struct BeetleCase {
    const char* name;
    bool topSpeed;      // else the run's start speed
    bool tallerBeetle;  // the shipped beetle's box made 0.7 high and 0.8 deep
    bool fair;          // a window of at least six frames
};

void PrintTo(const BeetleCase& c, std::ostream* os) {
    *os << c.name;
}

class BeetleJumpTest : public RunnerTest, public ::testing::WithParamInterface<BeetleCase> {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        runner = SceneComponent("Qmx_Runner", "CharacterController", "CharacterInputController");
        heroBox = SceneComponent("Qmx_Runner", "CharacterCollider", "BoxCollider");
        trackSettings = SceneComponent("Qmx_Runner", "TrackManager", "TrackManager");
        ASSERT_FALSE(runner.is_null() || heroBox.is_null() || trackSettings.is_null());
        // The shipped beetle, with its sounds.
        for (const char* sound : {"wood_hit", "buzz"}) {
            std::filesystem::path file = std::filesystem::path("sounds/track") / sound;
            file += ".sound.json";
            Write(root / file, ReadContent(file));
        }
        std::optional<Json> beetle =
            ParseJson(ReadContent("templates/track/obstacles/Obstacle_Beetle.json"), nullptr);
        ASSERT_TRUE(beetle);
        if (GetParam().tallerBeetle)
            for (Json& c : (*beetle)["components"])
                if (c.value("type", "") == "BoxCollider") {
                    c["center"] = {0, 0.35, 0};
                    c["size"] = {0.7, 0.7, 0.8};
                }
        GlobalTemplate("Obstacle_Beetle", beetle->dump());
        ASSERT_TRUE(TemplateLibrary::Get().Find("Obstacle_Beetle"));
    }
    void AddColliderParts(Entity& col) override {
        RunnerTest::AddColliderParts(col);
        box->center = Vec3(heroBox["center"]);
        box->size = Vec3(heroBox["size"]);
    }

    // A run with the shipped jump and speeds; at the top speed after running up to it.
    void Start() {
        StartRun(trackSettings["maxSpeed"].get<float>());
        controller->jumpLength = runner["jumpLength"].get<float>();
        controller->jumpHeight = runner["jumpHeight"].get<float>();
        controller->laneChangeSpeed = runner["laneChangeSpeed"].get<float>();
        track->laneOffset = trackSettings["laneOffset"].get<float>();
        track->minSpeed = trackSettings["minSpeed"].get<float>();
        track->StartMove(true);
        for (int i = 0; i < 4000 && GetParam().topSpeed && track->speedRatio() < 1.0f; ++i) Step();
        Settle();
    }
    // Until the runner is on the ground, unhurt, moving and at the case's speed.
    void Settle() {
        for (int i = 0; i < 200; ++i) {
            if (!controller->isJumping() && node()->LocalPosition().y == 0.0f &&
                !collider()->IsInvincible() && track->isMoving())
                break;
            Step();
        }
        // Every jump at the start speed begins from it, as after a hit; the top speed is kept.
        if (!GetParam().topSpeed) track->StartMove(true);
        ASSERT_TRUE(track->isMoving() && !collider()->IsInvincible());
        ASSERT_NEAR(track->speed(), GetParam().topSpeed ? track->maxSpeed : track->minSpeed, 0.01f);
    }

    // A beetle `ahead` units in front of the runner, its patrol timed to be centred on the
    // runner's lane when the runner reaches it (its first frame has run).
    Entity* Beetle(float ahead) {
        const Template& t = *TemplateLibrary::Get().Find("Obstacle_Beetle");
        float z = node()->Position().z + ahead;
        TrackSegment* on = nullptr;
        for (TrackSegment* s : track->segments()) {
            float start = s->GetEntity()->Position().z;
            if (z >= start && z < start + s->worldLength()) on = s;
        }
        if (!on) return nullptr;
        // Entities come from pooled blocks: a new one may reuse a gone one's address.
        std::vector<Entity*> before = on->objectRoot->Children();
        t.Root()->GetComponent<PatrollingObstacle>()->Spawn(
            *on, (z - on->GetEntity()->Position().z) / on->worldLength(), t);
        Entity* beetle = nullptr;
        for (Entity* e : on->objectRoot->Children())
            if (std::find(before.begin(), before.end(), e) == before.end()) beetle = e;
        if (!beetle || !beetle->GetComponent<PatrollingObstacle>()) return nullptr;
        Step();  // its first frame: on the right lane, patrolling
        auto* patrol = beetle->GetComponent<PatrollingObstacle>();
        float seconds = (beetle->Position().z - node()->Position().z) / track->speed();
        // Centred when its patrol has covered one lane offset, at the runner's arrival.
        patrol->m_CurrentPos = track->laneOffset - patrol->m_MaxSpeed * seconds;
        return beetle;
    }

    // Whether a jump begun `lead` frames before the runner reaches a beetle clears it.
    bool Clears(int lead) {
        const float perFrame = track->speed() / 30.0f;
        Entity* beetle = Beetle(perFrame * static_cast<float>(lead + 20));
        EXPECT_TRUE(beetle);
        if (!beetle) return false;
        // The beetle's segment goes back to the pool (and the beetle with it) once the runner
        // is past: it is held by reference, never by a pointer that may outlive it.
        Ref<Entity> held = beetle;
        auto beetleZ = [&] {
            Entity* b = held.Get();
            return b ? b->Position().z : -std::numeric_limits<float>::infinity();
        };
        auto framesAway = [&] { return (beetleZ() - node()->Position().z) / perFrame; };
        int lives = controller->currentLife();
        for (int i = 0; i < 100 && framesAway() > static_cast<float>(lead) + 1.5f; ++i) Step();
        // A tap: the jump begins on the frame the finger lifts.
        input.Queue().PointerDown(0, {400, 300});
        Step();
        bool late = controller->currentLife() < lives;  // run into before the finger lifted
        if (!late) {
            EXPECT_NEAR(framesAway(), static_cast<float>(lead), 0.5f);
        }
        input.Queue().PointerUp(0, {400, 300});
        Step();
        if (!late) {
            EXPECT_TRUE(controller->isJumping() || controller->currentLife() < lives);
        }
        for (int i = 0;
             i < 60 && (controller->isJumping() || node()->Position().z < beetleZ() + 2.0f); ++i)
            Step();
        bool clear = controller->currentLife() == lives;
        if (!clear) {
            // The run goes on as after a hit: the hit animation's end restarts the track, and
            // the safe time is cut short so that the next jump meets its beetle.
            controller->SetCurrentLife(lives);
            collider()->SetInvincibleExplicit(false);
            track->StartMove(!GetParam().topSpeed);
        }
        Settle();
        return clear;
    }

    Json runner, heroBox, trackSettings;
};

std::string Describe(const std::vector<int>& leads) {
    std::string s;
    for (int l : leads) {
        s += ' ';
        s += std::to_string(l);
    }
    return s;
}

TEST_P(BeetleJumpTest, AJumpClearsItFromOneWindowOfFrames) {
    Start();
    ASSERT_FALSE(HasFailure());
    const int k_Leads = 24;
    std::vector<int> clear;
    for (int lead = 0; lead <= k_Leads && !HasFailure(); ++lead)
        if (Clears(lead)) clear.push_back(lead);
    ASSERT_FALSE(HasFailure());
    ASSERT_FALSE(clear.empty()) << "no jump clears the beetle";
    SCOPED_TRACE("frames before it from which a jump clears it:" + Describe(clear));
    // One window, with hits on both sides: a jump too early comes down on it, one too late
    // runs into it (so the sweep really meets the beetle).
    EXPECT_EQ(clear.back() - clear.front() + 1, static_cast<int>(clear.size()));
    EXPECT_GT(clear.front(), 0);
    EXPECT_LT(clear.back(), k_Leads);
    if (GetParam().fair)
        EXPECT_GE(clear.size(), 6u);
    else
        EXPECT_LT(clear.size(), 6u);
    std::printf("%s at %.1f m/s: a jump clears it from %d to %d frames before (%zu frames)\n",
                GetParam().name, track->speed(), clear.back(), clear.front(), clear.size());
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, BeetleJumpTest,
    ::testing::Values(BeetleCase{"StartSpeed", false, false, true},
                      BeetleCase{"TopSpeed", true, false, true},
                      BeetleCase{"TallerBeetleAtStartSpeed", false, true, false}),
    [](const ::testing::TestParamInfo<BeetleCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qmx::test
