#include <gtest/gtest.h>

#include "TrackFixture.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "track/PowerupCatalog.h"

namespace qmx::test {
namespace {

class FakeCatalog : public PowerupCatalog {
public:
    const Template* tmpl = nullptr;
    bool spawnable = true;
    int PowerupCount() const override { return 1; }
    bool CanBeSpawned(int) const override { return spawnable; }
    const Template* PowerupTemplate(int) const override { return tmpl; }
};

class CollectibleTest : public TrackTest {
protected:
    void SetUp() override {
        TrackTest::SetUp();
        GlobalTemplate("Magnet", R"({"name": "Magnet", "layer": 10})");
        StraightSegment("S15", 15);
        StraightSegment("S151", 15.1f);
        Theme("T", R"([{"length": 100, "templateList": ["S15"]}])");
        Load({"T"});
        Begin("T");  // the coin pool and the theme
        Frames(1);
    }
    TrackSegment* Lone(const char* name, glm::vec3 at = {50, 0, 0}) {
        Entity* e =
            scene->Instantiate(*TemplateLibrary::Get().Find(name), at, glm::quat(1, 0, 0, 0));
        auto* s = e->GetComponent<TrackSegment>();
        s->manager = track;
        return s;
    }
    // Lanes (0 left, 1 middle, 2 right) of the coins on a straight segment at x = 50.
    static std::vector<int> CoinLanes(TrackSegment* s) {
        std::vector<int> out;
        for (Entity* c : s->collectibleTransform->Children())
            out.push_back(static_cast<int>(std::lround(c->Position().x - 50.0f)) + 1);
        return out;
    }
    void Block(int lane, float z0, float z1) {
        Entity* b = scene->CreateEntity("Blocker");
        b->layer = 9;
        b->SetPosition({50.0f + lane - 1, 0, (z0 + z1) / 2});
        b->AddComponent<BoxCollider>()->size = {0.2f, 1, z1 - z0};
    }
    // The lane the next placement will start in, for this seed.
    static int FirstLane(int seed) {
        Random::InitState(seed);
        return Random::Range(0, 3);
    }
};

TEST_F(CollectibleTest, OneSlotEveryOneAndAHalfUnits) {
    TrackSegment* a = Lone("S15");
    track->SpawnCoinAndPowerup(*a);
    EXPECT_EQ(a->collectibleTransform->ChildCount(), 10u);
    TrackSegment* b = Lone("S151", {80, 0, 0});
    track->SpawnCoinAndPowerup(*b);
    EXPECT_EQ(b->collectibleTransform->ChildCount(), 11u);
    // Unblocked, the line keeps its lane, and coins sit every 1.5 units.
    auto lanes = CoinLanes(a);
    for (int l : lanes) EXPECT_EQ(l, lanes[0]);
    auto& coins = a->collectibleTransform->Children();
    for (size_t i = 0; i < coins.size(); ++i) EXPECT_NEAR(coins[i]->Position().z, 1.5f * i, 1e-4f);
}

TEST_F(CollectibleTest, BlockedLinesMoveRightWrapAndSkipFullyBlockedSlots) {
    for (int seed = 0; seed < 3 * 4; ++seed) {
        int lane = FirstLane(seed);
        for (int blocked = 1; blocked <= 3; ++blocked) {
            std::vector<Entity*> blockers;
            for (int k = 0; k < blocked; ++k)
                Block((lane + k) % 3, blocked == 3 ? 4.0f : -1.0f, blocked == 3 ? 8.0f : 16.0f);
            Random::InitState(seed);
            TrackSegment* s = Lone("S15");
            track->SpawnCoinAndPowerup(*s);
            auto lanes = CoinLanes(s);
            if (blocked < 3) {
                ASSERT_EQ(lanes.size(), 10u);
                for (int l : lanes) EXPECT_EQ(l, (lane + blocked) % 3) << seed << " " << blocked;
            } else {
                // Slots at 4.5, 6.0 and 7.5 have no free lane; the line stays in its lane.
                ASSERT_EQ(lanes.size(), 7u) << seed;
                for (int l : lanes) EXPECT_EQ(l, lane);
            }
            engine->Destroy(s->GetEntity());
            for (Entity* r : scene->Roots())
                if (r->name == "Blocker") engine->Destroy(r);
            Frames(1);
        }
    }
}

TEST_F(CollectibleTest, ThePoolGrowsWhenEmptyAndFreeDetaches) {
    std::vector<TemplateRef> fruit{{"Fruit", TemplateLibrary::Get().Find("Fruit")}};
    Coin::coinPool = std::make_unique<Pooler>(fruit, 2);
    TrackSegment* s = Lone("S15");
    track->SpawnCoinAndPowerup(*s);
    EXPECT_EQ(s->collectibleTransform->ChildCount(), 10u);
    EXPECT_EQ(Coin::coinPool->CreatedCount(), 10u);
    EXPECT_EQ(Coin::coinPool->FreeCount(), 0u);
    Entity* picked = s->collectibleTransform->Child(3);
    Coin::coinPool->Free(picked);
    EXPECT_EQ(picked->Parent(), nullptr);
    EXPECT_EQ(s->collectibleTransform->ChildCount(), 9u);
    EXPECT_EQ(Coin::coinPool->Get({1, 2, 3}, glm::quat(1, 0, 0, 0)), picked);
    EXPECT_TRUE(picked->ActiveSelf());
    EXPECT_FLOAT_EQ(picked->Position().y, 2.0f);
}

TEST_F(CollectibleTest, PowerupsAndPremiumReplaceCoinsAtMostOncePerSegment) {
    FakeCatalog catalog;
    catalog.tmpl = TemplateLibrary::Get().Find("Magnet");
    track->consumableDatabase = &catalog;
    // Just placed (below a second): no chance at all.
    for (int i = 0; i < 20; ++i) {
        TrackSegment* s = Lone("S15", {50, 0, 40.0f * i});
        track->SpawnCoinAndPowerup(*s);
        EXPECT_EQ(s->collectibleTransform->ChildCount(), 10u);
    }
    // After 2000 s the power-up chance is 1: the first slot gets it, the rest get fruit or a
    // premium pickup (chance 0.1 a slot), at most one of each.
    track->PowerupSpawnUpdate(2000.0f);
    TrackSegment* s = Lone("S151", {90, 0, 0});
    track->SpawnCoinAndPowerup(*s);
    int magnets = 0, gems = 0;
    for (Entity* c : s->GetEntity()->Children()) {
        magnets += c->name == "Magnet";
        gems += c->name == "Gem";
    }
    EXPECT_EQ(magnets, 1);
    EXPECT_LE(gems, 1);
    EXPECT_EQ(s->collectibleTransform->ChildCount() + magnets + gems, 11u);
    EXPECT_FLOAT_EQ(track->timeSincePowerup(), 0.0f);
    // A power-up that cannot be placed leaves its slot empty (and the chance stays).
    catalog.spawnable = false;
    track->PowerupSpawnUpdate(2000.0f);
    TrackSegment* e = Lone("S15", {130, 0, 0});
    track->SpawnCoinAndPowerup(*e);
    EXPECT_EQ(e->collectibleTransform->ChildCount(), 0u);
    EXPECT_EQ(e->GetEntity()->ChildCount(), 2u);  // its path and ObjectRoot only
    track->consumableDatabase = nullptr;
}

}  // namespace
}  // namespace qmx::test
