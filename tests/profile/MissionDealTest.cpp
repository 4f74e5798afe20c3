// Dealing missions: never two identical ones (same kind and target) in the list, never one that
// the player's Assist makes impossible, and a "Skip" that costs premium and saves at once.
#include <gtest/gtest.h>

#include <filesystem>

#include "TempDataDir.h"
#include "platform/core/Log.h"
#include "profile/PlayerData.h"
#include "profile/PlayerOptions.h"
#include "profile/SaveCodec.h"
#include "run/RunRules.h"

namespace qmx::test {
namespace {

// Each test gets its own temporary save folder and log capture. The Assist option and the log echo
// outlive a test, so the destructor puts both back, even after an ASSERT has ended the body early.
class MissionDeal : public ::testing::Test {
protected:
    MissionDeal() { Log::SetEchoToStderr(false); }
    ~MissionDeal() override {
        PlayerOptions::Get().assist = false;
        Log::SetEchoToStderr(true);
    }
    // A brand-new player: no file, the generator at `seed`.
    PlayerData& NewProfile(int seed) {
        // The order matters: pending writes finish first, so a late one cannot recreate the file
        // after its removal. The reset is needed because a second Create keeps the loaded profile,
        // and the seed has to be set before Create, which deals the first missions.
        PlayerData::WaitForSaves();
        PlayerData::ResetForTests();
        std::filesystem::remove(dir.SavePath());
        Random::InitState(seed);
        PlayerData::Create();
        return PlayerData::Get();
    }
    // Replaces the list directly, past the dealing rules, so a test can plant repeats or
    // impossible missions. Nothing is saved here, and every reward is 2 until the test changes it.
    static void Set(PlayerData& p, std::initializer_list<std::pair<MissionType, float>> list) {
        p.missions.clear();
        for (auto [kind, max] : list) {
            auto m = MissionBase::GetNewMissionFromType(kind);
            m->max = max;
            m->reward = 2;
            p.missions.push_back(std::move(m));
        }
    }
    // Compares each mission with those before it, so it counts pairs: two alike give 1, three
    // alike give 3.
    static int Repeats(const PlayerData& p) {
        int n = 0;
        for (size_t i = 0; i < p.missions.size(); ++i)
            for (size_t j = 0; j < i; ++j) n += p.missions[i]->SameAs(*p.missions[j]);
        return n;
    }
    static int Impossible(const PlayerData& p) {
        int n = 0;
        for (const auto& m : p.missions) n += !m->PossibleWithAssist();
        return n;
    }
    // Save hands its bytes to a writer thread, so this waits before reading. Decoding into a
    // separate PlayerData leaves the live profile untouched.
    PlayerData OnDisk() {
        PlayerData::WaitForSaves();
        PlayerData p;
        auto bytes = dir.ReadBytes();
        EXPECT_TRUE(DecodeSave(bytes.data(), bytes.size(), p).ok());
        return p;
    }
    TempDataDir dir;
    LogCapture log;
};

TEST_F(MissionDeal, AThousandNewProfilesNeverStartWithTwoIdenticalMissions) {
    for (int seed = 0; seed < 1000; ++seed) {
        PlayerData& p = NewProfile(seed);
        ASSERT_EQ(p.missions.size(), 2u);
        ASSERT_EQ(Repeats(p), 0) << "seed " << seed << ": " << p.missions[0]->GetMissionDesc();
    }
}

TEST_F(MissionDeal, ClaimSkipAndTheThirdMissionNeverBringARepeat) {
    PlayerData& p = NewProfile(7);
    for (int round = 0; round < 300; ++round) {
        Random::InitState(round);
        // The list goes from two to one and back to two in ClaimMission, then to three with
        // AddMission, which is what makes index 2 valid for the skip below.
        p.missions[0]->progress = p.missions[0]->max;  // complete: claim it
        p.ClaimMission(p.missions[0].get());
        p.AddMission();  // the advert's third slot
        ASSERT_EQ(Repeats(p), 0) << "round " << round;
        // Set anew each round, so the cost of earlier skips cannot add up and get a later one
        // refused.
        p.premium = 10;
        ASSERT_TRUE(p.SkipMission(p.missions[2].get()));
        ASSERT_EQ(Repeats(p), 0) << "round " << round;
        // Back to two missions, the state the next round's claim starts from.
        p.missions.pop_back();
    }
}

TEST_F(MissionDeal, AssistDealsAndKeepsOnlyMissionsItCanComplete) {
    PlayerOptions::Get().assist = true;
    for (int seed = 0; seed < 300; ++seed) {
        PlayerData& p = NewProfile(seed);
        p.AddMission();
        ASSERT_EQ(Impossible(p), 0) << "seed " << seed;
    }
    // Switched on with "x8" and "x10" listed: each gives way to another kind, "x5" stays, and
    // the file has the change at the next load.
    PlayerData& p = NewProfile(1);
    // Assist stays off while the list is planted and saved, and goes on just before Reload, so the
    // replacing has to happen during the load.
    PlayerOptions::Get().assist = false;
    Set(p, {{MissionType::MULTIPLIER, 8},
            {MissionType::MULTIPLIER, 5},
            {MissionType::MULTIPLIER, 10}});
    ASSERT_TRUE(p.Save());
    PlayerOptions::Get().assist = true;
    PlayerData::Reload();
    PlayerData& again = PlayerData::Get();
    ASSERT_EQ(again.missions.size(), 3u);
    EXPECT_NE(again.missions[0]->GetMissionType(), MissionType::MULTIPLIER);
    EXPECT_EQ(again.missions[1]->GetMissionDesc(), "Reach a x5 multiplier");
    EXPECT_NE(again.missions[2]->GetMissionType(), MissionType::MULTIPLIER);
    EXPECT_EQ(Impossible(again), 0);
    // The test calls no Save after Reload, so matching descriptions show that the load wrote its
    // replacements itself.
    const PlayerData disk = OnDisk();
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(disk.missions[i]->GetMissionDesc(), again.missions[i]->GetMissionDesc());
    // Without Assist nothing is replaced.
    PlayerOptions::Get().assist = false;
    Set(again, {{MissionType::MULTIPLIER, 10}, {MissionType::PICKUP, 1000}});
    EXPECT_FALSE(again.FitMissionsToOptions());
}

TEST_F(MissionDeal, AFileWithTwoIdenticalMissionsLoadsWithOneReplaced) {
    PlayerData& p = NewProfile(3);
    Set(p, {{MissionType::SLIDING, 75}, {MissionType::SLIDING, 75}});
    // Progress is what tells the two otherwise equal missions apart after the reload.
    p.missions[0]->progress = 40;
    ASSERT_TRUE(p.Save());
    PlayerData::Reload();
    PlayerData& again = PlayerData::Get();
    ASSERT_EQ(again.missions.size(), 2u);
    EXPECT_EQ(again.missions[0]->progress, 40.0f);  // the first keeps its progress
    EXPECT_NE(again.missions[1]->GetMissionType(), MissionType::SLIDING);
}

TEST_F(MissionDeal, SkipCostsTheRewardSavesAtOnceAndIsRefusedWithoutThePremium) {
    PlayerData& p = NewProfile(5);
    Set(p, {{MissionType::PICKUP, 3000}, {MissionType::SINGLE_RUN, 500}});
    p.missions[0]->reward = 3;
    struct Case {
        int32_t premium;
        bool complete;
        bool skipped;
    };
    // The price is 3: a premium of 2 is one short, a complete mission is refused though 3 would
    // pay for it, exactly 3 leaves 0, and 9 leaves 6.
    for (const Case& c : {Case{2, false, false}, Case{3, true, false}, Case{3, false, true},
                          Case{9, false, true}}) {
        Set(p, {{MissionType::PICKUP, 3000}, {MissionType::SINGLE_RUN, 500}});
        p.missions[0]->reward = 3;
        if (c.complete) p.missions[0]->progress = 3000;
        p.premium = c.premium;
        // Puts this case's premium and missions on disk first. After a skip the file can match
        // only if SkipMission saved, and after a refusal it must still hold these values.
        ASSERT_TRUE(p.Save());
        MissionBase* target = p.missions[0].get();
        EXPECT_EQ(p.SkipMission(target), c.skipped) << c.premium;
        const PlayerData disk = OnDisk();
        EXPECT_EQ(p.premium, c.skipped ? c.premium - 3 : c.premium);
        EXPECT_EQ(disk.premium, p.premium);
        ASSERT_EQ(disk.missions.size(), 2u);
        EXPECT_EQ(disk.missions[1]->GetMissionDesc(), "Run 500m in a single run");
        // Judged by kind and target together, so a new PICKUP mission with another target still
        // counts as a replacement.
        const bool replaced = !(p.missions[0]->GetMissionType() == MissionType::PICKUP &&
                                p.missions[0]->max == 3000.0f);
        EXPECT_EQ(replaced, c.skipped);
        EXPECT_EQ(disk.missions[0]->GetMissionDesc(), p.missions[0]->GetMissionDesc());
    }
    // A mission outside the list is refused and costs nothing, even though its kind is one the
    // list can hold.
    auto stray = MissionBase::GetNewMissionFromType(MissionType::PICKUP);
    p.premium = 9;
    EXPECT_FALSE(p.SkipMission(stray.get()));
    EXPECT_EQ(p.premium, 9);
}

}  // namespace
}  // namespace qmx::test
