#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "TrackFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "profile/PlayerOptions.h"
#include "track/HazardMarking.h"
#include "track/Missile.h"
#include "track/Obstacle.h"
#include "track/PatrollingObstacle.h"

namespace qmx::test {
namespace {

class ObstacleTest : public TrackTest {
protected:
    void SetUp() override {
        TrackTest::SetUp();
        GlobalTemplate("Block", R"({"layer": 9, "components": [{"type": "SimpleBarricade"},
            {"type": "BoxCollider", "size": [0.8, 1, 0.8]}]})");
        GlobalTemplate("Walker", R"({"layer": 9, "components": [{"type": "PatrollingObstacle",
            "minTime": 4, "maxTime": 4}, {"type": "BoxCollider"}]})");
        GlobalTemplate("Runner", R"({"layer": 9, "components": [{"type": "Missile"},
            {"type": "BoxCollider"}]})");
        GlobalTemplate("Obstacle_Ptero", R"({"layer": 9, "components": [{"type": "Missile",
            "isFlyingDino": true}, {"type": "BoxCollider"}]})");
        StraightSegment("Plain", 20);
    }
    // A lone segment at the origin (managed by the track manager for the lane spacing).
    TrackSegment* LoneSegment() {
        Entity* e = scene->Instantiate(*TemplateLibrary::Get().Find("Plain"));
        auto* s = e->GetComponent<TrackSegment>();
        s->manager = track;
        return s;
    }
    template <class T>
    T* Proto(const char* name) {
        return TemplateLibrary::Get().Find(name)->Root()->GetComponent<T>();
    }
    std::vector<Entity*> Placed(TrackSegment* s) {
        std::vector<Entity*> out;
        for (Entity* e : s->objectRoot->Children())
            if (e != s->collectibleTransform) out.push_back(e);
        return out;
    }
};

TEST_F(ObstacleTest, BarricadesTakeOneOrTwoLanesNeverAll) {
    Theme("T", R"([{"length": 100, "templateList": ["Plain"]}])");
    Load({"T"});
    std::set<std::vector<int>> seen;
    for (int seed = 0; seed < 200; ++seed) {
        Random::InitState(seed);
        TrackSegment* s = LoneSegment();
        Proto<SimpleBarricade>("Block")->Spawn(s[0], 0.5f, *TemplateLibrary::Get().Find("Block"));
        std::vector<int> lanes;
        for (Entity* e : Placed(s)) {
            EXPECT_NEAR(e->Position().z, 10.0f, 1e-4f);
            lanes.push_back(static_cast<int>(std::lround(e->Position().x)));
        }
        ASSERT_GE(lanes.size(), 1u);
        ASSERT_LE(lanes.size(), 2u);
        if (lanes.size() == 2) {
            EXPECT_NE(lanes[0], lanes[1]);
        }
        seen.insert(lanes);
        engine->Destroy(s->GetEntity());
        Frames(1);
    }
    // Every single lane and the three pairs, the last wrapping from the right to the left.
    std::set<std::vector<int>> expected{{-1}, {0}, {1}, {-1, 0}, {0, 1}, {1, -1}};
    EXPECT_EQ(seen, expected);
}

TEST_F(ObstacleTest, PatrolCrossesAllLanesInTheDrawnCycle) {
    Theme("T", R"([{"length": 100, "templateList": ["Plain"]}])");
    Load({"T"});
    TrackSegment* s = LoneSegment();
    Proto<PatrollingObstacle>("Walker")->Spawn(*s, 0.5f, *TemplateLibrary::Get().Find("Walker"));
    Entity* w = Placed(s).at(0);
    Frames(1);  // first frame: moves to the right lane and steps once
    auto x = [&] { return w->Position().x; };
    EXPECT_NEAR(x(), 1.0f - 1.0f / 30, 1e-3f);
    Frames(59);  // 2 s: left lane
    EXPECT_NEAR(x(), -1.0f, 1e-3f);
    Frames(30);  // 3 s: middle
    EXPECT_NEAR(x(), 0.0f, 1e-3f);
    Frames(30);  // 4 s: back on the right
    EXPECT_NEAR(x(), 1.0f, 1e-3f);
    // A hit stops it where it is; the track need not move for it to patrol.
    EXPECT_FALSE(track->isMoving());
    Frames(15);
    w->GetComponent<PatrollingObstacle>()->Impacted();
    float stopped = x();
    Frames(30);
    EXPECT_FLOAT_EQ(x(), stopped);
}

TEST_F(ObstacleTest, MissilesWaitForTheSegmentBeforeThemThenCharge) {
    StraightSegment("WithRunner", 20, R"(["Runner"])", "[0.5]");
    StraightSegment("WithPtero", 20, R"(["Obstacle_Ptero"])", "[0.5]");
    Theme("T", R"([{"length": 100000, "templateList": ["WithRunner", "WithPtero"]}])");
    Load({"T"});
    Begin("T");
    Countdown();
    // Segment 2 (the first with obstacles) holds a missile facing back along the track.
    TrackSegment* seg = track->segments()[2];
    Entity* m = Placed(seg).at(0);
    auto* missile = m->GetComponent<Missile>();
    EXPECT_NEAR(m->Forward().z, -1.0f, 1e-4f);
    float lane = m->Position().x - seg->GetEntity()->Position().x;  // straight track along z
    EXPECT_NEAR(lane, std::round(lane), 1e-4f);
    EXPECT_LE(std::fabs(lane), 1.0f);
    float z0 = m->Position().z;
    // It does not move until its segment is the next one ahead.
    ASSERT_NE(track->segments()[1], seg);
    while (track->segments()[1] != seg) {
        ASSERT_FLOAT_EQ(m->Position().z, z0);
        Frames(1);
    }
    EXPECT_TRUE(missile->m_IsMoving);
    const float step = missile->k_Speed / 30.0f;
    float startZ = m->Position().z;
    EXPECT_NEAR(startZ, z0 - (missile->isFlyingDino ? step : 0.0f), 1e-4f);
    Frames(1);
    EXPECT_NEAR(m->Position().z, startZ - step * (missile->isFlyingDino ? 2 : 1), 1e-4f);
    // Stopped track: it waits.
    track->StopMove();
    float held = m->Position().z;
    Frames(10);
    EXPECT_FLOAT_EQ(m->Position().z, held);
    // A hit does not stop it.
    track->StartMove(false);
    missile->Impacted();
    Frames(1);
    EXPECT_LT(m->Position().z, held);
}

TEST_F(ObstacleTest, PatrolLoopsItsSoundAndAHitPlaysTheHitSound) {
    Write(root / "sounds" / "tick.sound.json",
          R"({"rate": 22050, "voices": [{"wave": "sine", "freq": 440, "length": 0.5}]})");
    GlobalTemplate("NoisyWalker", R"({"layer": 9, "components": [{"type": "PatrollingObstacle",
        "patrollingSound": ["sounds/tick"], "impactedSound": "sounds/tick"},
        {"type": "BoxCollider"}, {"type": "AudioSource", "playOnAwake": false}]})");
    Theme("T", R"([{"length": 100, "templateList": ["Plain"]}])");
    Load({"T"});
    TrackSegment* s = LoneSegment();
    const Template* t = TemplateLibrary::Get().Find("NoisyWalker");
    Proto<PatrollingObstacle>("NoisyWalker")->Spawn(*s, 0.5f, *t);
    Entity* w = Placed(s).at(0);
    auto* audio = w->GetComponent<AudioSource>();
    ASSERT_NE(audio, nullptr);
    EXPECT_FALSE(audio->isPlaying());
    Frames(1);
    EXPECT_TRUE(audio->isPlaying());
    EXPECT_TRUE(audio->loop);
    w->GetComponent<PatrollingObstacle>()->Impacted();
    EXPECT_TRUE(audio->isPlaying());
    EXPECT_FALSE(audio->loop);
    EXPECT_EQ(audio->clip, w->GetComponent<PatrollingObstacle>()->impactedSound);
}

// "Hazard outlines": what the collider asks of the runner decides the cue (up for a jump over
// a low all-lane barrier, down for a slide under a high one, a diamond for the rest), and every
// visible part gets one dark rim; only obstacles placed with the option on are marked.
TEST_F(ObstacleTest, HazardOutlinesRimEveryPartAndCueWhatToDo) {
    struct Case {
        const char* what;
        const char* box;  // the collider's "center" and "size"
        HazardCue cue;
    } cases[] = {
        {"low, all lanes", R"("center": [0, 0.4, 0], "size": [4, 0.8, 0.5])", HazardCue::Jump},
        {"high", R"("center": [0, 1.6, 0], "size": [4, 1.6, 0.5])", HazardCue::Slide},
        {"low, one lane", R"("center": [0, 0.4, 0], "size": [0.8, 0.8, 0.8])", HazardCue::Dodge},
        {"tall, one lane", R"("center": [0, 1, 0], "size": [0.8, 2, 0.8])", HazardCue::Dodge},
    };
    for (const Case& c : cases) {
        const std::string name = std::string("Marked ") + c.what;
        GlobalTemplate(
            name, std::string(R"({"layer": 9, "components": [{"type": "BoxCollider", )") + c.box +
                      R"(}], "children": [
            {"name": "Body", "components": [{"type": "MeshRenderer", "mesh": "box"}]},
            {"name": "Top", "children": [{"name": "Cap", "components": [
                {"type": "MeshRenderer", "mesh": "sphere"}]}]}]})");
        Entity* o = scene->Instantiate(*TemplateLibrary::Get().Find(name));
        EXPECT_EQ(CueFor(*o), c.cue) << c.what;
        MarkHazard(*o);
        MarkHazard(*o);  // twice marks once
        std::vector<MeshRenderer*> parts;
        o->GetComponentsInChildren(parts, true);
        int rims = 0, cues = 0;
        for (MeshRenderer* mr : parts) {
            if (mr->GetEntity()->name == "Rim") {
                ++rims;
                EXPECT_TRUE(mr->material.backFaces) << c.what;
                EXPECT_LT(mr->material.color.r, 0.2f) << c.what << ": a dark rim";
                EXPECT_GT(mr->GetEntity()->LocalScale().x, 1.0f) << c.what;
            }
            if (mr->GetEntity()->name == "HazardCue") {
                ++cues;
                EXPECT_EQ(mr->mesh, c.cue == HazardCue::Dodge ? "box" : "cone") << c.what;
                EXPECT_GT(mr->GetEntity()->LocalPosition().y, 0.0f) << c.what;
                // A cone up for a jump, turned over for a slide; a box on its corner for a dodge.
                glm::vec3 up = mr->GetEntity()->LocalRotation() * glm::vec3(0, 1, 0);
                float expected = c.cue == HazardCue::Jump    ? 1.0f
                                 : c.cue == HazardCue::Slide ? -1.0f
                                                             : std::sqrt(0.5f);
                EXPECT_NEAR(up.y, expected, 1e-3f) << c.what;
            }
        }
        EXPECT_EQ(cues, 1) << c.what;
        EXPECT_EQ(rims, 3) << c.what << ": the body, the cap and the cue";
        engine->Destroy(o);
    }

    // On the track: the option marks what is placed from then on, and nothing before.
    StraightSegment("WithBlock", 20, R"(["Block"])", "[0.5]");
    Theme("T", R"([{"length": 100000, "templateList": ["WithBlock"]}])");
    Load({"T"});
    auto cued = [&](TrackSegment* seg) {
        int n = 0;
        for (Entity* e : Placed(seg)) n += e->FindChild("HazardCue") ? 1 : 0;
        return n;
    };
    PlayerOptions::Get().hazardOutlines = true;
    Begin("T");
    Countdown();
    TrackSegment* seg = track->segments()[2];  // the first with obstacles
    ASSERT_FALSE(Placed(seg).empty());
    EXPECT_EQ(cued(seg), static_cast<int>(Placed(seg).size()));
    PlayerOptions::Get().hazardOutlines = false;
    TrackSegment* last = track->segments().back();
    while (track->segments().back() == last) Frames(1);
    EXPECT_EQ(cued(track->segments().back()), 0);
    PlayerOptions::Get() = PlayerOptions{};
}

TEST_F(ObstacleTest, WarningRecognisesOnlyPteroInstancesOnTheObstacleLayer) {
    Theme("T", R"([{"length": 100, "templateList": ["Plain"]}])");
    Load({"T"});
    Entity* detector = scene->CreateEntity("Detector");
    auto* box = detector->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {4, 4, 4};
    Entity* arrow = scene->CreateEntity("Arrow");
    auto* detect = detector->AddComponent<MissileDetect>();
    detect->arrowMesh = arrow;
    Frames(1);
    EXPECT_FALSE(arrow->ActiveSelf());
    const Template* ptero = TemplateLibrary::Get().Find("Obstacle_Ptero");
    const Template* runner = TemplateLibrary::Get().Find("Runner");
    // Another template, even named like the flyer, and a flyer on another layer: ignored.
    Entity* other = scene->Instantiate(*runner, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    other->name = "Obstacle_Ptero(Clone)";
    Entity* offLayer = scene->Instantiate(*ptero, {0.5f, 0, 0}, glm::quat(1, 0, 0, 0));
    offLayer->layer = 0;
    Frames(2);
    EXPECT_FALSE(detect->ObjectDetected);
    EXPECT_FALSE(arrow->ActiveSelf());
    Log::SetDebug(true);  // the detection is logged at the debug level only
    LogCapture log;
    Entity* flyer = scene->Instantiate(*ptero, {0, 0, 30}, glm::quat(1, 0, 0, 0));
    Frames(1);
    EXPECT_FALSE(detect->ObjectDetected);
    flyer->SetPosition({0, 0, 1});
    Frames(1);
    EXPECT_TRUE(detect->ObjectDetected);
    EXPECT_TRUE(arrow->ActiveSelf());
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "ObjectDetected: true"));
    Log::SetDebug(false);
    flyer->SetPosition({0, 0, -30});
    Frames(1);
    EXPECT_FALSE(detect->ObjectDetected);
    EXPECT_FALSE(arrow->ActiveSelf());
}

}  // namespace
}  // namespace qmx::test
