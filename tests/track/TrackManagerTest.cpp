#include <gtest/gtest.h>

#include <cmath>

#include "TrackFixture.h"
#include "platform/core/Analytics.h"
#include "platform/core/Random.h"
#include "profile/PlayerOptions.h"
#include "run/RunRules.h"
#include "track/Obstacle.h"

namespace qmx::test {
namespace {

TEST_F(TrackTest, CountdownLaysOutTenSegmentsThenRunsAtMinimumSpeed) {
    StraightSegment("A", 10, R"(["Obstacle_Wall"])", "[0.5]");
    GlobalTemplate("Obstacle_Wall", R"({"layer": 9, "components": [{"type": "AllLaneObstacle"},
        {"type": "BoxCollider", "size": [3, 1, 0.5]}]})");
    Theme("T", R"([{"length": 1000, "templateList": ["A"]}])");
    Load({"T"});
    Begin("T");
    EXPECT_FLOAT_EQ(track->timeToStart(), 5.0f);
    Frames(1);
    ASSERT_EQ(track->segments().size(), 10u);
    EXPECT_FALSE(track->isMoving());
    EXPECT_EQ(parallax->ChildCount(), 10u);  // default cloud number
    // The first two are bare, the others carry their obstacle and fruit.
    for (int i = 0; i < 10; ++i) {
        TrackSegment* s = track->segments()[i];
        size_t obstacles = s->objectRoot->ChildCount() - 1;  // minus "Collectibles"
        EXPECT_EQ(obstacles, i < 2 ? 0u : 1u) << i;
        EXPECT_EQ(s->collectibleTransform->ChildCount() == 0, i < 2) << i;
    }
    // Each path starts where the previous one ends.
    for (int i = 1; i < 10; ++i) {
        glm::vec3 a, b;
        glm::quat q;
        track->segments()[i - 1]->GetPointAt(1, a, q);
        track->segments()[i]->GetPointAt(0, b, q);
        EXPECT_NEAR(glm::distance(a, b), 0.0f, 1e-4f);
    }
    int frames = Countdown();
    EXPECT_NEAR(frames, 100, 2);  // 5 / 1.5 s at 30 frames a second
    EXPECT_FLOAT_EQ(track->speed(), 5.0f);
    EXPECT_FLOAT_EQ(track->worldDistance(), 0.0f);
    Frames(300);
    EXPECT_EQ(track->segments().size(), 10u);
    EXPECT_GT(track->worldDistance(), 49.0f);
    // Passed segments go once 70 units behind.
    EXPECT_LE(track->pastSegments().size(), 8u);
}

TEST_F(TrackTest, SpeedRampAndMultiplierSteps) {
    StraightSegment("A", 20);
    Theme("T", R"([{"length": 1000, "templateList": ["A"]}])");
    Load({"T"});
    Begin("T");
    Countdown();
    struct Step {
        float seconds;
        float speed;
        int multiplier;
    } steps[] = {{1, 5.05f, 1},      {24.5f, 6.225f, 1}, {25.5f, 6.275f, 2}, {50.5f, 7.525f, 3},
                 {75.5f, 8.775f, 4}, {99.0f, 9.95f, 4},  {101.0f, 10.0f, 5}, {150.0f, 10.0f, 5}};
    float done = 0;
    for (const Step& s : steps) {
        Frames(static_cast<int>(std::lround((s.seconds - done) * 30)));
        done = s.seconds;
        EXPECT_NEAR(track->speed(), s.speed, 0.003f) << s.seconds;
        EXPECT_EQ(track->multiplier(), s.multiplier) << s.seconds;
    }
    // Modifiers apply in order after the speed steps; removing one takes it out.
    int a, b;
    track->AddMultiplierModifier(&a, [](int m) { return m * 2; });
    track->AddMultiplierModifier(&b, [](int m) { return m + 1; });
    Frames(1);
    EXPECT_EQ(track->multiplier(), 11);
    track->RemoveMultiplierModifier(&a);
    Frames(1);
    EXPECT_EQ(track->multiplier(), 6);
    // A stop and a restart go back to the lowest speed.
    track->StopMove();
    Frames(10);
    EXPECT_EQ(track->speed(), 10.0f);
    track->StartMove(true);
    Frames(1);
    EXPECT_NEAR(track->speed(), 5.0f + 0.05f / 30, 1e-4f);
    EXPECT_EQ(track->multiplier(), 2);
}

// Assist stops the speed half-way: the highest multiplier it allows, with the score power-up's
// doubling, is the one the missions are dealt by.
TEST_F(TrackTest, AssistTopsTheMultiplierWhereTheMissionsExpect) {
    StraightSegment("A", 20);
    Theme("T", R"([{"length": 5000, "templateList": ["A"]}])");
    Load({"T"});
    PlayerOptions::Get().assist = true;
    Begin("T");
    Countdown();
    int doubler;
    track->AddMultiplierModifier(&doubler, [](int m) { return m * 2; });
    Frames(200 * 30);
    PlayerOptions::Get().assist = false;
    EXPECT_EQ(track->multiplier(), RunRules::k_AssistTopMultiplier);
}

TEST_F(TrackTest, ScoreUsesThePreviousFramesMultiplier) {
    StraightSegment("A", 20);
    Theme("T", R"([{"length": 1000, "templateList": ["A"]}])");
    Load({"T"});
    int owner;
    track->AddMultiplierModifier(&owner, [](int) { return 3; });
    Begin("T");
    Countdown();
    // First moving frame of the first run: the multiplier is still 0.
    Time::timeScale = 2.0f;  // frames of 0.25 s become 0.5 s of game time
    Frames(1, 0.25f);        // 2.5 units at speed 5
    EXPECT_EQ(track->score(), 0);
    EXPECT_EQ(track->multiplier(), 3);
    // 0.5 left over + 2.01 = 2.51: two whole units at multiplier 3.
    Frames(1, 0.2f);
    EXPECT_EQ(track->score(), 6);
    track->AddScore(5);
    EXPECT_EQ(track->score(), 21);
}

TEST_F(TrackTest, LeavesASegmentOnlyPastItsExactLength) {
    StraightSegment("A", 4.5f);
    StraightSegment("B", 4.5f);
    Theme("T", R"([{"length": 1000, "templateList": ["A", "B"]}])");
    Load({"T"});
    Begin("T");
    Countdown();
    TrackSegment* first = track->segments()[0];
    Time::timeScale = 2.0f;
    Frames(1, 0.25f);  // 2.0 + 5 x 0.5 = 4.5: exactly the length
    EXPECT_EQ(track->segments()[0], first);
    EXPECT_FLOAT_EQ(track->currentSegmentDistance(), 4.5f);
    Frames(1, 0.05f);
    EXPECT_NE(track->segments()[0], first);
    EXPECT_EQ(track->pastSegments().back(), first);
    EXPECT_NEAR(track->currentSegmentDistance(), 0.5025f, 1e-4f);
    Frames(1);  // the window is filled up at the start of each frame
    EXPECT_EQ(track->segments().size(), 10u);
}

TEST_F(TrackTest, ZonesChangeAfterTheirLengthAndWrapAround) {
    StraightSegment("A", 10);
    StraightSegment("B", 10);
    Theme("T", R"([{"length": 30, "templateList": ["A"]}, {"length": 45, "templateList": ["B"]}])");
    Load({"T"});
    Begin("T");
    Countdown();
    // Record the world distance at which each new segment appeared.
    std::vector<std::pair<std::string, float>> spawned;
    TrackSegment* last = track->segments().back();
    for (int f = 0; f < 30 * 60; ++f) {
        Frames(1);
        if (track->segments().back() != last) {
            last = track->segments().back();
            spawned.push_back({NameOf(last), track->worldDistance()});
        }
    }
    ASSERT_GT(spawned.size(), 20u);
    // Zone distance runs from the start of the run: A until distance passes 30, then B for
    // 45 more (counted from that change), then A again.
    float zoneStart = 0;
    std::string zone = "A";
    float length = 30;
    int changes = 0;
    for (auto& [name, at] : spawned) {
        if (name != zone) {
            EXPECT_GT(at - zoneStart, length) << name << " at " << at;
            zoneStart = at;
            zone = name;
            length = zone == "A" ? 30.0f : 45.0f;
            ++changes;
        } else {
            EXPECT_LE(at - zoneStart, length + 10.5f) << name << " at " << at;
        }
    }
    EXPECT_GT(changes, 4);
}

TEST_F(TrackTest, NoTemplateTwiceInARowButASingleTemplateRepeats) {
    StraightSegment("A", 6);
    StraightSegment("B", 6);
    StraightSegment("C", 6);
    Theme("T", R"([{"length": 100000, "templateList": ["A", "B", "C"]}])");
    Theme("One", R"([{"length": 100000, "templateList": ["A"]}])");
    Load({"T", "One"});
    Begin("T");
    Countdown();
    std::vector<std::string> names;
    for (auto* s : track->segments()) names.push_back(NameOf(s));
    TrackSegment* last = track->segments().back();
    for (int f = 0; f < 30 * 120; ++f) {
        Frames(1);
        if (track->segments().back() != last) {
            last = track->segments().back();
            names.push_back(NameOf(last));
        }
    }
    ASSERT_GT(names.size(), 100u);
    std::map<std::string, int> counts;
    for (size_t i = 0; i < names.size(); ++i) {
        counts[names[i]]++;
        if (i) {
            EXPECT_NE(names[i], names[i - 1]) << i;
        }
    }
    EXPECT_EQ(counts.size(), 3u);
    track->End();
    Frames(1);
    Begin("One");
    Frames(1);
    for (auto* s : track->segments()) EXPECT_EQ(NameOf(s), "A");
}

// Everything the run laid out, as names and positions relative to the first segment.
std::vector<std::string> Layout(TrackManager* track) {
    std::vector<std::string> out;
    glm::vec3 origin = track->segments()[0]->GetEntity()->Position();
    char buf[160];
    for (TrackSegment* s : track->segments()) {
        glm::vec3 p = s->GetEntity()->Position() - origin;
        std::snprintf(buf, sizeof buf, "%s %.3f %.3f", s->GetEntity()->name.c_str(), p.x, p.z);
        out.push_back(buf);
        for (Entity* o : s->objectRoot->Children()) {
            if (o == s->collectibleTransform) continue;
            glm::vec3 q = o->Position() - origin;
            std::snprintf(buf, sizeof buf, "  %s %.3f %.3f", o->name.c_str(), q.x, q.z);
            out.push_back(buf);
        }
        for (Entity* c : s->collectibleTransform->Children()) {
            glm::vec3 q = c->Position() - origin;
            std::snprintf(buf, sizeof buf, "  coin %.3f %.3f", q.x, q.z);
            out.push_back(buf);
        }
    }
    return out;
}

TEST_F(TrackTest, SameSeedSameTrack) {
    GlobalTemplate("Obstacle_Block", R"({"layer": 9, "components": [{"type": "SimpleBarricade"},
        {"type": "BoxCollider", "size": [0.8, 1, 0.8]}]})");
    StraightSegment("A", 12, R"(["Obstacle_Block"])", "[0.3, 0.7]");
    StraightSegment("B", 8, R"(["Obstacle_Block"])", "[0.5]");
    StraightSegment("C", 16, R"(["Obstacle_Block"])", "[0.2, 0.5, 0.8]");
    Theme("T", R"([{"length": 1000, "templateList": ["A", "B", "C"]}])");
    Load({"T"});
    // Each run on a fresh manager: the run carries some state over to the next (the last
    // template drawn, the pickup timers), so only equal starting states give equal tracks.
    auto run = [&](int seed) {
        engine->Destroy(track->GetEntity());
        engine->Destroy(controller->GetEntity());
        engine->Destroy(parallax);
        engine->Destroy(Camera::Main()->GetEntity());
        Frames(1);
        BuildScene();
        Begin("T", seed);
        Countdown();
        Frames(30 * 20);
        auto layout = Layout(track);
        track->End();
        Frames(1);
        return layout;
    };
    auto a = run(42);
    auto b = run(42);
    auto c = run(43);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_GT(a.size(), 40u);
    // --track-seed seeds every run whose own seed is unset.
    TrackManager::s_CommandLineSeed = 42;
    EXPECT_EQ(run(-1), a);
}

// A segment taken from the pool is placed and filled exactly as a new copy would be: the same
// seed gives the same run, bit for bit, with passed segments reused as with none kept.
TEST_F(TrackTest, ReusedSegmentsGiveTheSameRunAsNewOnes) {
    GlobalTemplate("Obstacle_Block", R"({"layer": 9, "components": [{"type": "SimpleBarricade"},
        {"type": "BoxCollider", "size": [0.8, 1, 0.8]}]})");
    GlobalTemplate("Bend", R"({"components": [{"type": "TrackSegment", "pathParent": "path",
        "possibleObstacles": ["Obstacle_Block"], "obstaclePositions": [0.5]}],
        "children": [{"name": "Path", "id": "path", "children": [
            {"position": [0, 0, 0]}, {"position": [1, 0, 10], "rotation": [0, 10, 0]},
            {"position": [2, 0, 20]}]}]})");
    StraightSegment("A", 12, R"(["Obstacle_Block"])", "[0.3, 0.7]");
    StraightSegment("B", 8, R"(["Obstacle_Block"])", "[0.5]");
    Theme("T", R"([{"length": 1000, "templateList": ["A", "B", "Bend"]}])");
    Load({"T"});
    struct Result {
        std::vector<std::vector<std::string>> layouts;
        std::vector<uint64_t> hashes;
        size_t reused = 0;
    };
    auto run = [&](size_t idlePerTemplate) {
        engine->Destroy(track->GetEntity());
        engine->Destroy(controller->GetEntity());
        engine->Destroy(parallax);
        engine->Destroy(Camera::Main()->GetEntity());
        Frames(1);
        BuildScene();
        track->segmentPool().idlePerTemplate = idlePerTemplate;
        Begin("T", 7);
        Countdown();
        Result r;
        for (int i = 0; i < 6; ++i) {  // two minutes, past several floating-origin shifts
            Frames(30 * 20);
            r.layouts.push_back(Layout(track));
        }
        r.hashes = track->runHash().samples();
        r.reused = track->segmentPool().TakenCount();
        track->End();
        Frames(1);
        return r;
    };
    Result fresh = run(0);
    Result pooled = run(SegmentPool::k_IdlePerTemplate);
    EXPECT_EQ(fresh.reused, 0u);
    EXPECT_GT(pooled.reused, 50u);
    EXPECT_EQ(pooled.layouts, fresh.layouts);
    ASSERT_GT(fresh.hashes.size(), 100u);
    EXPECT_EQ(pooled.hashes, fresh.hashes);
}

TEST_F(TrackTest, FloatingOriginKeepsTheRunNearTheOriginAndEverythingInPlace) {
    GlobalTemplate("Obstacle_Block", R"({"layer": 9, "components": [{"type": "SimpleBarricade"},
        {"type": "BoxCollider", "size": [0.8, 1, 0.8]}]})");
    // A bend, so that the track wanders sideways as well.
    GlobalTemplate("Bend", R"({"components": [{"type": "TrackSegment", "pathParent": "path",
        "possibleObstacles": ["Obstacle_Block"], "obstaclePositions": [0.5]}],
        "children": [{"name": "Path", "id": "path", "children": [
            {"position": [0, 0, 0]}, {"position": [1, 0, 10], "rotation": [0, 10, 0]},
            {"position": [2, 0, 20]}]}]})");
    StraightSegment("A", 20, R"(["Obstacle_Block"])", "[0.5]");
    Theme("T", R"([{"length": 1000, "templateList": ["A", "Bend"]}])");
    Load({"T"});
    Begin("T");
    Countdown();
    Entity* node = controller->GetEntity();
    int shifts = 0;
    float maxFromOrigin = 0;
    const float ratio = track->parallaxRatio;
    for (int f = 0; f < 30 * 60 * 30; ++f) {
        // Offsets from the character before the frame.
        // Weak references: the frame may destroy passed segments and renewed clouds.
        std::vector<std::pair<Ref<Entity>, glm::vec3>> before;
        glm::vec3 n0 = node->Position();
        for (TrackSegment* s : track->segments()) {
            before.push_back({s->GetEntity(), s->GetEntity()->Position() - n0});
            for (Entity* o : s->objectRoot->Children()) before.push_back({o, o->Position() - n0});
            for (Entity* c : s->collectibleTransform->Children())
                before.push_back({c, c->Position() - n0});
        }
        std::vector<std::pair<Ref<Entity>, glm::vec3>> clouds;
        for (Entity* c : parallax->Children()) clouds.push_back({c, c->Position() - n0});
        Ref<Entity> seg0(track->segments()[0]->GetEntity());
        Frames(1);
        glm::vec3 n1 = node->Position();
        maxFromOrigin = std::max(maxFromOrigin, glm::length(n1));
        if (glm::length(n1 - n0) < 50.0f) continue;  // not a shift frame
        ++shifts;
        // Everything on the track moved like the character's place on the path: check with
        // the segment it stood on (its offset changed by exactly the step the character took).
        glm::vec3 step(0);
        ASSERT_TRUE(seg0) << "the segment under the character was removed, frame " << f;
        for (auto& [e, off] : before)
            if (e == seg0) step = (e->Position() - n1) - off;
        for (auto& [e, off] : before) {
            if (!e || e->IsDestroyRequested() || !e->ActiveInHierarchy()) continue;
            glm::vec3 now = e->Position() - n1;
            ASSERT_NEAR(glm::distance(now, off + step), 0.0f, 2e-3f) << e->name << " frame " << f;
        }
        // Clouds follow a share of the movement, so they drift by (1 - ratio) of the step.
        for (auto& [e, off] : clouds) {
            if (!e || e->IsDestroyRequested()) continue;
            glm::vec3 now = e->Position() - n1;
            ASSERT_NEAR(glm::distance(now, off + step * (1.0f - ratio)), 0.0f, 2e-3f)
                << "cloud " << f;
        }
    }
    EXPECT_LT(maxFromOrigin, 101.0f);
    EXPECT_GT(shifts, 100);  // 30 minutes at up to 10 units a second: about 170 shifts
    EXPECT_GT(track->worldDistance(), 16000.0f);
    EXPECT_EQ(track->segments().size(), 10u);
    EXPECT_LE(track->pastSegments().size(), 8u);
    EXPECT_LE(parallax->ChildCount(), 12u);
}

TEST_F(TrackTest, PassedSegmentsGiveTheirFruitBack) {
    StraightSegment("A", 15);
    Theme("T", R"([{"length": 1000, "templateList": ["A"]}])");
    Load({"T"});
    Begin("T");
    Countdown();
    ASSERT_TRUE(Coin::coinPool);
    EXPECT_EQ(Coin::coinPool->CreatedCount(), 256u);
    // 8 segments with fruit, 10 slots each.
    EXPECT_EQ(Coin::coinPool->FreeCount(), 256u - 80u);
    TrackSegment* third = track->segments()[2];
    std::vector<Entity*> coins(third->collectibleTransform->Children());
    ASSERT_EQ(coins.size(), 10u);
    Ref<Entity> passed(third->GetEntity());
    auto inRun = [&] {
        auto has = [&](const std::vector<TrackSegment*>& v) {
            return std::find(v.begin(), v.end(), third) != v.end();
        };
        return has(track->segments()) || has(track->pastSegments());
    };
    for (int f = 0; f < 30 * 30 && inRun(); ++f) Frames(1);
    EXPECT_FALSE(inRun());
    // Kept switched off for a later spawn of its template, or destroyed.
    EXPECT_TRUE(!passed || !passed->ActiveSelf() || inRun());
    for (Entity* c : coins) {
        EXPECT_EQ(c->Parent(), nullptr);
        EXPECT_FALSE(c->ActiveSelf());
    }
    // In steady state the pool neither grows nor runs dry.
    Frames(30 * 60);
    EXPECT_EQ(Coin::coinPool->CreatedCount(), 256u);
    EXPECT_GT(Coin::coinPool->FreeCount(), 100u);
}

TEST_F(TrackTest, RankRisesEvery300UnitsAndReportsGameStart) {
    StraightSegment("A", 20);
    Theme("T", R"([{"length": 1000, "templateList": ["A"]}])");
    Load({"T"});
    std::string file = (root / "analytics.jsonl").string();
    Analytics::SetFile(file);
    Begin("T");
    Countdown();
    Frames(30 * 62);  // about 406 units
    EXPECT_EQ(PlayerData::Get().rank, 1);
    Analytics::Close();
    std::string text;
    ASSERT_TRUE(ReadTextFile(file, text));
    EXPECT_NE(
        text.find(
            R"({"event": "game_start", "params": {"theme": "T", "character": "Hero", "accessory": "none"}})"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find(R"({"event": "level_complete", "params": {"level_index": 1}})"),
              std::string::npos)
        << text;
}

TEST_F(TrackTest, ATemplateThatIsNoSegmentIsReportedAndDoesNotHangTheRun) {
    GlobalTemplate("NotASegment", R"({"name": "NotASegment"})");
    Theme("T", R"([{"length": 1000, "templateList": ["NotASegment"]}])");
    Load({"T"});
    LogCapture log;
    Begin("T");
    Frames(3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "NotASegment"));
    EXPECT_TRUE(track->segments().empty());
}

TEST_F(TrackTest, EndTearsTheRunDown) {
    StraightSegment("A", 20);
    Theme("T", R"([{"length": 1000, "templateList": ["A"]}])");
    Load({"T"});
    Begin("T");
    Countdown();
    Frames(30);
    ASSERT_NE(track->characterInstance(), nullptr);
    EXPECT_EQ(track->characterInstance()->Parent(), controller->characterCollider->GetEntity());
    EXPECT_TRUE(controller->character);
    Ref<Entity> seg(track->segments()[0]->GetEntity());
    Ref<Entity> model(track->characterInstance());
    Entity* cam = Camera::Main()->GetEntity();
    EXPECT_EQ(cam->Parent(), controller->GetEntity());
    track->End();
    Frames(1);
    EXPECT_FALSE(seg);
    EXPECT_FALSE(model);
    EXPECT_EQ(cam->Parent(), nullptr);
    EXPECT_FALSE(track->GetEntity()->ActiveSelf());
    EXPECT_FALSE(controller->GetEntity()->ActiveSelf());
    EXPECT_EQ(parallax->ChildCount(), 0u);
    EXPECT_TRUE(track->segments().empty());
}

}  // namespace
}  // namespace qmx::test
