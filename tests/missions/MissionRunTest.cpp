// Missions watching real runs of the track manager: run-bound kinds start again with each run,
// the others add up.
#include <gtest/gtest.h>

#include "missions/MultiplierMission.h"
#include "missions/PickupMission.h"
#include "missions/SingleRunMission.h"
#include "missions/SlidingMission.h"
#include "track/TrackFixture.h"

namespace qmx::test {
namespace {

class MissionRunTest : public TrackTest {
protected:
    template <class M>
    M* AddMission(float max, float progress = 0) {
        auto m = std::make_unique<M>();
        m->max = max;
        m->progress = progress;
        M* raw = m.get();
        PlayerData::Get().missions.push_back(std::move(m));
        return raw;
    }
};

TEST_F(MissionRunTest, EachKindFollowsTheRun) {
    StraightSegment("A", 20);
    Theme("T", R"([{"length": 1000, "templateList": ["A"]}])");
    Load({"T"});
    PlayerData::Get().missions.clear();
    auto* distance = AddMission<SingleRunMission>(1500, 300);
    auto* multiplier = AddMission<MultiplierMission>(5, 4);
    auto* fruit = AddMission<PickupMission>(1000, 7);
    auto* slide = AddMission<SlidingMission>(20, 2);

    Begin("T");
    EXPECT_EQ(distance->progress, 0.0f);  // only one run counts
    EXPECT_EQ(multiplier->progress, 0.0f);
    EXPECT_EQ(fruit->progress, 7.0f);  // fruit adds up over runs
    Countdown();
    Frames(30 * 30);  // fast enough for a x2 multiplier
    EXPECT_GT(track->worldDistance(), 100.0f);
    EXPECT_EQ(distance->progress, track->worldDistance());
    EXPECT_EQ(multiplier->progress, static_cast<float>(track->multiplier()));
    EXPECT_GT(multiplier->progress, 1.0f);

    controller->SetCoins(12);
    Frames(1);
    EXPECT_EQ(fruit->progress, 19.0f);
    Frames(5);
    EXPECT_EQ(fruit->progress, 19.0f);  // only growth counts, once
    EXPECT_EQ(slide->progress, 2.0f);   // no sliding in this run

    // A second run: the run-bound kinds start again, fruit carries on from 19.
    track->End();
    Frames(1);
    Begin("T");
    EXPECT_EQ(distance->progress, 0.0f);
    EXPECT_EQ(multiplier->progress, 0.0f);
    Countdown();
    controller->SetCoins(3);
    Frames(2);
    EXPECT_EQ(fruit->progress, 22.0f);
    EXPECT_LT(distance->progress, 1500.0f);
}

}  // namespace
}  // namespace qmx::test
