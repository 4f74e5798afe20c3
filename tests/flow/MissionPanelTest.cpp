// The mission panel from its real templates: a row per mission (progress "12 / 20" or "Claim"),
// "Add mission" in the free slot; claiming one of two or one of three; the mission advert
// adding a mission only when watched, and counting every result in "ad_play".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../platform/core/EngineFixture.h"
#include "../profile/TempDataDir.h"
#include "flow/AdsForMission.h"
#include "flow/MissionEntry.h"
#include "flow/MissionUI.h"
#include "platform/core/Analytics.h"
#include "platform/core/Scene.h"
#include "platform/data/Template.h"

namespace qmx::test {
namespace {

// Instantiates the mission popup from its template over a profile holding two known missions, then
// drives it as a player would: open it, find the rows, click their buttons. Each test checks the
// outcome in the profile as well as on the panel, and several call PlayerData::Create() again to
// prove that the change reached the file. The profile, the advert service, the template library
// and the analytics file are shared by the whole process, so SetUp puts them in a known state and
// TearDown closes or resets what would leak into the next test. Rows are rebuilt when the panel
// opens or a mission changes, so row pointers must be fetched again afterwards.
class MissionPanelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Advertisement::Reset(Advertisement::Mode::Finished);
        TemplateLibrary::Get().SetSearchRoot(
            (std::filesystem::path(QMX_TEST_CONTENT_DIR) / "templates").string());
        Analytics::SetFile(dir.File("analytics.jsonl"));
        PlayerData::Create();
        PlayerData& p = PlayerData::Get();
        // Whatever missions the profile came with are dropped, so that the two added below sit at
        // indices 0 and 1, which the tests rely on.
        p.missions.clear();
        Add(MissionType::PICKUP, 1000, 1000, 2);  // complete
        // 12.7 tells dropping the fraction from rounding: the row must read 12, where rounding
        // would give 13.
        Add(MissionType::MULTIPLIER, 12.7f, 20, 1);
        const Template* popup = TemplateLibrary::Get().Find("MissionPopup");
        ASSERT_NE(popup, nullptr);
        panel = scene->Instantiate(*popup)->GetComponent<MissionUI>();
        ASSERT_NE(panel, nullptr);
        panel->GetEntity()->SetActive(false);
    }
    void TearDown() override {
        Analytics::Close();
        EngineTest::TearDown();
        TemplateLibrary::Get().Clear();
        Advertisement::Reset();
    }
    // Overwrites the factory's numbers with fixed ones and hands the mission to the current
    // profile. It neither saves nor refreshes the panel, so a test that adds one later has to open
    // the panel again.
    static void Add(MissionType type, float progress, float max, int reward) {
        auto m = MissionBase::GetNewMissionFromType(type);
        m->progress = progress;
        m->max = max;
        m->reward = reward;
        PlayerData::Get().missions.push_back(std::move(m));
    }
    // The rows as the panel shows them (old ones leave the layout at once).
    std::vector<Entity*> Rows() const {
        std::vector<Entity*> out;
        // Child order is kept, so a mission's row has the same index as the mission, and the free
        // slot's row comes last.
        for (Entity* e : panel->missionPlace->Children())
            if (e->ActiveSelf()) out.push_back(e);
        return out;
    }
    // Null when no row offers an advert, as with three missions. Tests that click the result
    // directly must have a free slot.
    Button* AddButton() {
        for (Entity* row : Rows())
            if (auto* ads = row->GetComponent<AdsForMission>())
                return ads->addButton->GetComponent<Button>();
        return nullptr;
    }
    // Reads the whole file anew on each call, so results pile up in the order they were logged:
    // the first advert stays at index 0.
    std::vector<std::string> AdPlays() {
        std::ifstream in(dir.File("analytics.jsonl"));
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);)
            if (l.find("\"ad_play\"") != std::string::npos) out.push_back(l);
        return out;
    }

    // Outlives TearDown, which closes the analytics file inside it before the directory object is
    // destroyed.
    TempDataDir dir;
    MissionUI* panel = nullptr;
};

TEST_F(MissionPanelTest, RowsShowEachMissionAndTheFreeSlotOffersAnAdvert) {
    panel->Open();
    Frames(1);
    std::vector<Entity*> rows = Rows();
    ASSERT_EQ(rows.size(), 3u) << "two missions and one free slot";
    auto* done = rows[0]->GetComponent<MissionEntry>();
    auto* open = rows[1]->GetComponent<MissionEntry>();
    ASSERT_TRUE(done && open);
    EXPECT_EQ(done->descText->text, "Pick up 1,000 fruit");
    EXPECT_EQ(done->rewardText->text, "2");
    EXPECT_TRUE(done->claimButton->GetEntity()->ActiveSelf());
    EXPECT_FALSE(done->progressText->GetEntity()->ActiveSelf());
    EXPECT_EQ(done->background->color, done->completedColor);
    EXPECT_FALSE(open->claimButton->GetEntity()->ActiveSelf());
    EXPECT_EQ(open->progressText->text, "12 / 20") << "whole numbers, the fraction dropped";
    // The bar fills as far as the mission has gone; a complete one has none.
    ASSERT_TRUE(open->progressFill && done->progressFill);
    const MissionBase& m = *PlayerData::Get().missions[1];
    // The bar uses the exact ratio, 12.7 / 20 = 0.635, not the 12 / 20 = 0.6 that the text
    // suggests.
    EXPECT_FLOAT_EQ(open->progressFill->anchorMax.x, m.progress / m.max);
    EXPECT_TRUE(open->progressFill->GetEntity()->Parent()->ActiveSelf());
    EXPECT_FALSE(done->progressFill->GetEntity()->Parent()->ActiveSelf());
    EXPECT_EQ(open->background->color, open->notCompletedColor);
    ASSERT_NE(rows[2]->GetComponent<AdsForMission>(), nullptr);
    EXPECT_TRUE(AddButton()->GetEntity()->ActiveSelf()) << "an advert is ready";
    Advertisement::Reset(Advertisement::Mode::Unavailable);
    // The row needs a frame to notice that the advert has gone.
    Frames(1);
    EXPECT_FALSE(rows[2]->GetComponent<AdsForMission>()->addButton->ActiveSelf());
}

TEST_F(MissionPanelTest, ClaimingOneOfTwoDrawsANewOneAndOneOfThreeDrawsNone) {
    PlayerData& p = PlayerData::Get();
    const int premium = p.premium;
    panel->Open();
    Rows()[0]->GetComponent<MissionEntry>()->claimButton->Click();
    EXPECT_EQ(p.premium, premium + 2);
    ASSERT_EQ(p.missions.size(), 2u) << "topped up to two";
    // The claimed mission left index 0, so the multiplier one moved down from 1 and the newly
    // drawn one follows it.
    EXPECT_EQ(p.missions[0]->GetMissionType(), MissionType::MULTIPLIER);
    EXPECT_EQ(Rows().size(), 3u) << "the panel is rebuilt";
    PlayerData::Create();  // saved: the file says the same
    EXPECT_EQ(PlayerData::Get().premium, premium + 2);
    EXPECT_EQ(PlayerData::Get().missions.size(), 2u);

    PlayerData& q = PlayerData::Get();
    Add(MissionType::SLIDING, 30, 30, 2);
    // Reaches its maximum of 20, so row 0 gets a claim button worth its reward of 1.
    q.missions[0]->progress = 20;  // the multiplier one, now complete
    panel->Open();
    ASSERT_EQ(Rows().size(), 3u);
    EXPECT_EQ(AddButton(), nullptr) << "three missions, no free slot";
    Rows()[0]->GetComponent<MissionEntry>()->claimButton->Click();
    EXPECT_EQ(q.missions.size(), 2u) << "one of three claimed: two left, none drawn";
    // Claiming index 0 shifts the others down: the sliding mission goes from 2 to 1.
    EXPECT_EQ(q.missions[1]->GetMissionType(), MissionType::SLIDING);
    // 2 from the first claim and 1 from the multiplier mission.
    EXPECT_EQ(q.premium, premium + 3);
}

TEST_F(MissionPanelTest, SkipIsOfferedOnIncompleteRowsAndGreyedWithoutThePremium) {
    PlayerData& p = PlayerData::Get();
    p.premium = 0;
    panel->Open();
    auto* done = Rows()[0]->GetComponent<MissionEntry>();
    auto* open = Rows()[1]->GetComponent<MissionEntry>();
    ASSERT_TRUE(done->skipButton && open->skipButton);
    EXPECT_FALSE(done->skipButton->GetEntity()->ActiveSelf()) << "a complete one is claimed";
    Button* skip = open->skipButton.Get();
    EXPECT_TRUE(skip->GetEntity()->ActiveSelf());
    EXPECT_EQ(skip->GetEntity()->GetComponent<Text>()->text, "Skip for 1");
    EXPECT_FALSE(skip->interactable);
    // Clicks in spite of the greyed state, to show that the button itself refuses and the mission
    // stays.
    skip->Click();
    EXPECT_EQ(p.missions[1]->GetMissionDesc(), "Reach a x20 multiplier") << "refused";

    p.premium = 5;
    panel->Open();
    // Opening rebuilt the rows, so the earlier pointer belongs to an old one.
    skip = Rows()[1]->GetComponent<MissionEntry>()->skipButton.Get();
    ASSERT_TRUE(skip->interactable);
    skip->Click();
    EXPECT_EQ(p.premium, 4);
    EXPECT_NE(p.missions[1]->GetMissionDesc(), "Reach a x20 multiplier");
    EXPECT_EQ(Rows()[1]->GetComponent<MissionEntry>()->descText->text,
              p.missions[1]->GetMissionDesc())
        << "the panel is rebuilt";
    // The replacement isn't known beforehand, so its text is copied to compare with what the file
    // gives back.
    const std::string dealt = p.missions[1]->GetMissionDesc();
    PlayerData::Create();  // saved at once
    EXPECT_EQ(PlayerData::Get().premium, 4);
    EXPECT_EQ(PlayerData::Get().missions[1]->GetMissionDesc(), dealt);
}

TEST_F(MissionPanelTest, OnlyAWatchedMissionAdvertAddsAMissionAndEveryResultIsCounted) {
    // A static counter that other tests may have raised, so the expected values are relative to
    // it.
    const int shownBefore = AdsForMission::shown;
    Advertisement::Reset(Advertisement::Mode::Skipped);
    panel->Open();
    Frames(1);
    AddButton()->Click();
    // The click only starts the advert; its result arrives with this tick.
    Advertisement::Tick(1.0f / 30.0f);
    EXPECT_EQ(PlayerData::Get().missions.size(), 2u) << "skipped: nothing added";
    ASSERT_EQ(AdPlays().size(), 1u);
    // A skipped advert still raises the count of those shown.
    EXPECT_NE(AdPlays()[0].find("\"skipped\": true, \"shown\": " + std::to_string(shownBefore + 1)),
              std::string::npos)
        << AdPlays()[0];
    EXPECT_NE(AdPlays()[0].find("\"distance\": 0.0"), std::string::npos) << "no run: distance 0";

    Advertisement::Reset(Advertisement::Mode::Finished);
    Frames(1);
    AddButton()->Click();
    Advertisement::Tick(1.0f / 30.0f);
    EXPECT_EQ(PlayerData::Get().missions.size(), 3u);
    ASSERT_EQ(AdPlays().size(), 2u);
    EXPECT_NE(
        AdPlays()[1].find("\"skipped\": false, \"shown\": " + std::to_string(shownBefore + 2)),
        std::string::npos)
        << AdPlays()[1];
    std::vector<Entity*> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NE(rows[2]->GetComponent<MissionEntry>(), nullptr) << "the new mission has a row";
    PlayerData::Create();
    EXPECT_EQ(PlayerData::Get().missions.size(), 3u) << "and it was saved";
}

}  // namespace
}  // namespace qmx::test
