/*
 * Runs the moving world against a Level at speed 10: obstacles and clouds spawned from templates,
 * looping terrain tiles, decorative movers and scrolling textures. Spawners sit on the ground
 * entity, take their templates by name from the TemplateLibrary and place the copies at the
 * ground's right edge. Random choices and gaps are drawn hundreds of times and checked against
 * their bounds.
 */
#include <map>
#include <set>

#include "DashFixture.h"
#include "dash/AnimateTexture.h"
#include "dash/DestroyOnLeftEdge.h"
#include "dash/MoveRelatively.h"
#include "dash/Movers.h"
#include "dash/RestartTerrain.h"
#include "dash/SpawnClouds.h"
#include "dash/SpawnObstacles.h"
#include "platform/core/Log.h"
#include "platform/data/Template.h"
#include "platform/render/Texture.h"

namespace qmx::dash::test {
namespace {

class WorldTest : public DashTest {
protected:
    void TearDown() override {
        // The library is one shared instance, so templates left in it would reach the next test.
        TemplateLibrary::Get().Clear();
        DashTest::TearDown();
    }
    // Registers a template and lists its name in the level, so a level must exist first. The name
    // doubles as uniqueName, which is what the spawner's history is compared by. The collider's
    // width feeds the gap to the next obstacle, and a minSpeed of 0 lets the obstacle come at any
    // speed.
    void AddObstacle(const std::string& name, float width, float minGap, float minSpeed = 0) {
        Json j = {{"name", name},
                  {"components",
                   {{{"type", "ObstacleStuff"},
                     {"uniqueName", name},
                     {"minGap", minGap},
                     {"minSpeed", minSpeed}},
                    {{"type", "BoxCollider2D"}, {"size", {width, 1.0}}, {"isTrigger", true}},
                    {{"type", "MoveRelatively"}},
                    {{"type", "DestroyOnLeftEdge"}}}}};
        TemplateLibrary::Get().Add(Template::FromJson(name, j, name + ".json"));
        level->obstacles.push_back(name);
    }
    // The ground is 40 units wide, which puts its edges 20 units either side of its centre. Add
    // obstacles after this call and before the first frame, which already spawns.
    SpawnObstacles* MakeSpawner() {
        MakeLevel();
        MakeGround(40.0f);
        return ground->AddComponent<SpawnObstacles>();
    }
    // Spawn returns null when no obstacle is allowed; that becomes an empty name here.
    std::string Spawned(SpawnObstacles* s) {
        Entity* e = s->Spawn();
        return e ? e->GetComponent<ObstacleStuff>()->uniqueName : "";
    }
};

TEST_F(WorldTest, NeverThreeInARowAndFastOnesWaitForSpeed) {
    SpawnObstacles* s = MakeSpawner();
    AddObstacle("A", 1, 20);
    AddObstacle("B", 1, 20);
    AddObstacle("Bird", 1, 20, /*minSpeed*/ 12);
    Frames(1);
    // a is the last but one obstacle and b the last. Both start empty, so the first two draws
    // can't count as a repeat.
    std::string a, b;
    std::map<std::string, int> counts;
    for (int i = 0; i < 300; ++i) {
        std::string c = Spawned(s);
        ASSERT_FALSE(c.empty());
        EXPECT_FALSE(c == a && c == b) << "three in a row at " << i;
        a = b;
        b = c;
        counts[c]++;
    }
    EXPECT_EQ(counts["Bird"], 0);
    // Two kinds share 300 draws, about 150 each, so 50 leaves wide room for chance.
    EXPECT_GT(counts["A"], 50);
    EXPECT_GT(counts["B"], 50);

    // With history [A, A], A is never next.
    for (int i = 0; i < 100; ++i) {
        s->obstacleHistory = {"A", "A"};
        // Choose returns an index into the level's obstacles, and A was added first, so it is 0.
        EXPECT_NE(s->Choose(), 0);
    }
    level->mainSpeed = 12.0f;
    level->maxSpeed = 12.0f;
    int birds = 0;
    for (int i = 0; i < 100; ++i) birds += Spawned(s) == "Bird";
    EXPECT_GT(birds, 10);
}

TEST_F(WorldTest, NoAllowedObstacleSkipsTheSpawnInsteadOfHanging) {
    SpawnObstacles* s = MakeSpawner();
    AddObstacle("Bird", 1, 20, 12);
    // Has to exist before the frames run, or it would miss the warning.
    LogCapture log;
    Frames(3);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no obstacle is allowed"));
    EXPECT_EQ(engine->Find("Bird"), nullptr);
    // Once the speed allows it, it comes.
    level->mainSpeed = level->maxSpeed = 12.0f;
    Frames(1);
    EXPECT_NE(engine->Find("Bird"), nullptr);
    EXPECT_GT(s->spawnAt, 0.0f);
}

TEST_F(WorldTest, GapGrowsWithWidthSpeedAndMinGap) {
    SpawnObstacles* s = MakeSpawner();
    AddObstacle("Wide", 2, 500);
    Frames(1);
    float lo = 1e9f, hi = 0;
    for (int i = 0; i < 400; ++i) {
        // With a single kind of obstacle the rule against three in a row would block the third
        // spawn, so the history is emptied before each one.
        s->obstacleHistory = {"", ""};
        ASSERT_NE(s->Spawn(), nullptr);
        EXPECT_EQ(s->distance, 0.0f);
        lo = std::min(lo, s->spawnAt);
        hi = std::max(hi, s->spawnAt);
    }
    // (2 x 10 x 0.25 + 500 x 0.6) x (1 .. 1.5)
    EXPECT_GE(lo, 305.0f - 1e-3f);
    EXPECT_LE(hi, 457.5f + 1e-3f);
    // The bounds above would also hold for a constant gap; these two checks make sure the random
    // factor really spreads over nearly all of 1 to 1.5.
    EXPECT_LT(lo, 310.0f);
    EXPECT_GT(hi, 450.0f);
}

TEST_F(WorldTest, SpawnsAtTheRightEdgeAndIsRemovedAtTheLeftEdge) {
    SpawnObstacles* s = MakeSpawner();
    ground->SetPosition({0, -1, 0});
    // Two kinds, so that the spawner still has a choice after one of them has come twice in a row.
    AddObstacle("A", 1, 20);
    AddObstacle("B", 1, 20);
    Frames(1);  // the first frame spawns
    Entity* first = s->obstacleStuff->GetEntity();
    EXPECT_EQ(first->Position(), glm::vec3(20, -1, 0));
    EXPECT_EQ(first->GetComponent<MoveRelatively>()->level.Get(), level);
    EXPECT_EQ(first->GetComponent<DestroyOnLeftEdge>()->ground.Get(), ground);
    // The Ref turns false once the entity is destroyed, whereas the plain pointer would dangle.
    Ref<Entity> ref(first);
    // 40 units at speed 10: gone after about 4 s, not before.
    Frames(115);
    EXPECT_TRUE(ref);
    Frames(10);
    EXPECT_FALSE(ref);
}

TEST_F(WorldTest, CloudsComeInTheFirstFrameThenRarely) {
    MakeLevel();
    MakeGround(40.0f);
    Json j = {{"name", "Cloud"},
              {"components", {{{"type", "MoveRelatively"}}, {{"type", "DestroyOnLeftEdge"}}}}};
    TemplateLibrary::Get().Add(Template::FromJson("Cloud", j, "Cloud.json"));
    auto* clouds = ground->AddComponent<SpawnClouds>();
    clouds->cloud = "Cloud";
    clouds->minimumCloudHeight = 2.0f;
    clouds->maximumCloudHeight = 4.0f;
    Frames(1);
    Entity* c = engine->Find("Cloud");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Position().x, 20.0f);
    EXPECT_GE(c->Position().y, 2.0f);
    EXPECT_LE(c->Position().y, 4.0f);
    float lo = 1e9f, hi = 0;
    for (int i = 0; i < 400; ++i) {
        clouds->Spawn();
        lo = std::min(lo, clouds->spawnAt);
        hi = std::max(hi, clouds->spawnAt);
    }
    // 41.2 to 161.2 s at speed 10.
    EXPECT_GE(lo, 412.0f);
    EXPECT_LE(hi, 1612.0f);
    EXPECT_LT(lo, 420.0f);
    EXPECT_GT(hi, 1600.0f);
}

TEST_F(WorldTest, FourTilesLoopWithoutGaps) {
    MakeAll();
    Textures::Create("test/tile", 128, 16, std::vector<uint8_t>(128 * 16 * 4, 255), true);
    std::vector<Entity*> tiles;
    for (int i = 0; i < 4; ++i) {
        Entity* t = engine->CreateEntity("JungleTerrain (" + std::to_string(i + 1) + ")");
        t->AddComponent<SpriteRenderer>()->sprite = "test/tile";
        t->AddComponent<RestartTerrain>()->terrainOffset = i;
        t->AddComponent<MoveRelatively>()->level = level;
        tiles.push_back(t);
    }
    // 300 frames cover about 100 units and four tiles of 8 make a loop of 32, so the tiles wrap
    // round about three times.
    for (int f = 0; f < 300; ++f) {
        Frames(1);
        std::vector<float> xs;
        for (Entity* t : tiles) xs.push_back(t->Position().x);
        // Wrapping changes which tile is leftmost, so the positions are sorted before neighbours
        // are compared.
        std::sort(xs.begin(), xs.end());
        // A frame moves 10 / 30 = 0.333 units, so 0.34 allows for one step and a little rounding.
        ASSERT_GT(xs.front(), -8.0f - 0.34f) << f;  // never more than one frame past -w
        for (int i = 1; i < 4; ++i) ASSERT_NEAR(xs[i] - xs[i - 1], 8.0f, 1e-3f) << f;
    }
}

TEST_F(WorldTest, DecorativeMovers) {
    Entity* hill = engine->CreateEntity("Hill");
    auto* mc = hill->AddComponent<MoveConstantly>();
    mc->speedMultiplier = 3.0f;
    mc->startAt = 10.0f;
    mc->restartAt = -10.0f;
    Entity* bird = engine->CreateEntity("Bobber");
    bird->SetPosition({0, 1, 0});
    auto* bob = bird->AddComponent<Mover>();
    bob->speed = 6.0f;
    Entity* drifter = engine->CreateEntity("Drifter");
    auto* om = drifter->AddComponent<ObjectMover>();
    om->moveSpeed = 2.0f;
    om->moveDirection = {1, 0, 0};
    // Both start outside the range the bobber can reach, so the first frame replaces them.
    float lowest = 10, highest = -10;
    for (int i = 0; i < 300; ++i) {
        Frames(1);
        ASSERT_GT(hill->Position().x, -10.0f);
        ASSERT_LE(hill->Position().x, 10.0f);
        lowest = std::min(lowest, bird->Position().y);
        highest = std::max(highest, bird->Position().y);
    }
    EXPECT_NEAR(drifter->Position().x, 20.0f, 1e-3f);
    // A frame at speed 6 is worth 0.2 units, so the extremes are checked as ranges, not as exact
    // turning points.
    EXPECT_LT(lowest, 0.5f);
    EXPECT_GT(lowest, 0.0f);
    EXPECT_GT(highest, 3.0f);
    EXPECT_LT(highest, 3.5f);
}

TEST_F(WorldTest, TextureScrollKeepsPaceWithTheWorld) {
    MakeAll();
    level->mainSpeed = 10.0f;
    Entity* band = engine->CreateEntity("Band");
    band->SetLocalScale({8, 2, 1});
    auto* r = band->AddComponent<MeshRenderer>();
    r->mesh = "quad";
    r->material.mainTextureScale = {4, 1};
    auto* sideways = band->AddComponent<AnimateTexture>();
    sideways->direction = {3, 0};  // any length: only the direction counts
    sideways->speedMultiplier = 0.5f;
    Entity* still = engine->CreateEntity("Still");
    auto* r2 = still->AddComponent<MeshRenderer>();
    still->AddComponent<AnimateTexture>()->direction = {0, 0};
    Frames(30);
    // 1 s x speed 10 x 0.5 = 5 world units; four repeats on 8 units = 2 units per repeat.
    EXPECT_NEAR(r->material.mainTextureOffset.x, 2.5f, 1e-3f);
    EXPECT_FLOAT_EQ(r->material.mainTextureOffset.y, 0.0f);
    // Normalising a zero direction would divide by zero, and the resulting NaN would fail this
    // comparison.
    EXPECT_EQ(r2->material.mainTextureOffset, glm::vec2(0.0f)) << "no direction, no scroll";

    sideways->direction = {0, 1};  // the default, up
    hit->gameOver = true;          // the scroll follows the Level, which runs on
    Frames(30);
    // The band is 2 units high with one repeat, so 5 units again make 2.5. The x offset keeps its
    // old value, as a new direction adds to the offset instead of restarting it.
    EXPECT_NEAR(r->material.mainTextureOffset.y, 2.5f, 1e-3f);
    EXPECT_NEAR(r->material.mainTextureOffset.x, 2.5f, 1e-3f);
}

}  // namespace
}  // namespace qmx::dash::test
