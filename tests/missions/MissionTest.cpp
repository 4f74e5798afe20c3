// Mission kinds: the factory, new targets and rewards, descriptions. (Runs: MissionRunTest.)
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "missions/MissionBase.h"
#include "platform/core/Random.h"

namespace qmx::test {
namespace {

struct Kind {
    int code;
    std::vector<float> targets;
    std::string descForFirstTarget;
    bool progressBar;
};
// The rows run in code order, and each row lists its targets in rising order. The reward test
// leans on that order when it expects reward i + 1 for targets[i].
const Kind k_Kinds[] = {
    {0, {500, 1000, 1500, 2000}, "Run 500m in a single run", false},
    {1, {1000, 2000, 3000, 4000}, "Pick up 1,000 fruit", true},
    {2, {20, 50, 75, 100}, "Jump over 20 barriers", true},
    {3, {20, 30, 75, 150}, "Slide for 20m", true},
    {4, {3, 5, 8, 10}, "Reach a x3 multiplier", false},
};

TEST(Missions, TheFactoryMakesEachKindAndNothingElse) {
    for (const Kind& k : k_Kinds) {
        auto m = MissionBase::GetNewMissionFromType(k.code);
        ASSERT_NE(m, nullptr) << k.code;
        EXPECT_EQ(static_cast<int>(m->GetMissionType()), k.code);
        EXPECT_EQ(m->HaveProgressBar(), k.progressBar) << k.code;
    }
    // These codes lie just below, just above and far above the known 0 to 4. An unknown code gives
    // null, not some default kind.
    for (int bad : {-1, 5, 99}) EXPECT_EQ(MissionBase::GetNewMissionFromType(bad), nullptr) << bad;
}

TEST(Missions, ANewMissionPicksOneOfItsTargetsWithARewardThatGrowsWithIt) {
    Random::InitState(7);
    for (const Kind& k : k_Kinds) {
        std::map<float, std::set<int>> rewardsByTarget;
        // With four equally likely targets, the chance that 200 draws miss a given one is
        // 0.75^200, about 1e-25, and the fixed seed makes the outcome repeatable.
        for (int i = 0; i < 200; ++i) {
            auto m = MissionBase::GetNewMissionFromType(k.code);
            // A value other than zero, so that the check below proves that Created resets
            // progress.
            m->progress = 9;
            m->Created();
            EXPECT_EQ(m->progress, 0.0f);
            rewardsByTarget[m->max].insert(m->reward);
        }
        // All four targets come up, each always with its own reward, 1 for the smallest.
        ASSERT_EQ(rewardsByTarget.size(), 4u) << k.code;
        // A target that was not drawn would get an empty set from operator[] here and fail the
        // comparison.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(rewardsByTarget[k.targets[i]], std::set<int>{i + 1}) << k.code;
    }
}

TEST(Missions, DescriptionsShowTheTargetAsAWholeNumber) {
    for (const Kind& k : k_Kinds) {
        auto m = MissionBase::GetNewMissionFromType(k.code);
        m->max = k.targets[0];
        EXPECT_EQ(m->GetMissionDesc(), k.descForFirstTarget);
    }
    auto m = MissionBase::GetNewMissionFromType(MissionType::SLIDING);
    // The fraction is cut off: rounding would show 76.
    m->max = 75.9f;
    EXPECT_EQ(m->GetMissionDesc(), "Slide for 75m");
    // Targets from a damaged file stay printable.
    m->max = 1e20f;
    // 1e20 does not fit an int, so the text shows the largest 32-bit value instead.
    EXPECT_EQ(m->GetMissionDesc(), "Slide for 2,147,483,647m");
    m->max = std::nanf("");
    EXPECT_EQ(m->GetMissionDesc(), "Slide for 0m");
}

}  // namespace
}  // namespace qmx::test
