// The player's level from its template: "Level N" and what the next takes, following the
// profile's rank as it rises; the distance it names is the one at which the rank does rise.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "../platform/core/EngineFixture.h"
#include "../profile/TempDataDir.h"
#include "flow/PlayerLevel.h"
#include "platform/core/Analytics.h"
#include "platform/core/Scene.h"
#include "platform/data/Template.h"
#include "track/RunProfile.h"
#include "track/TrackManager.h"

namespace qmx::test {
namespace {

TEST(PlayerLevelLines, NameTheLevelAndTheNextRun) {
    const struct {
        int32_t rank;
        const char* level;
        const char* next;
    } k_Cases[] = {
        {0, "Level 1", "Next: a 300 m run"},
        {2, "Level 3", "Next: a 900 m run"},
        {-4, "Level 1", "Next: a 300 m run"},  // a damaged file's rank
        {std::numeric_limits<int32_t>::max(), "Level 2147483648", "Top level"},
    };
    for (const auto& c : k_Cases) {
        EXPECT_EQ(PlayerLevel::LevelLine(c.rank), c.level) << c.rank;
        EXPECT_EQ(PlayerLevel::NextLine(c.rank), c.next) << c.rank;
    }
}

class PlayerLevelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TemplateLibrary::Get().SetSearchRoot(
            (std::filesystem::path(QMX_TEST_CONTENT_DIR) / "templates").string());
        Analytics::SetFile(dir.File("analytics.jsonl"));
        PlayerData::Create();
    }
    void TearDown() override {
        Analytics::Close();
        EngineTest::TearDown();
        TemplateLibrary::Get().Clear();
    }
    TempDataDir dir;
};

TEST_F(PlayerLevelTest, ShowsTheRankAndFollowsItWhereTheRunRaisesIt) {
    PlayerData& p = PlayerData::Get();
    p.rank = 2;
    const Template* t = TemplateLibrary::Get().Find("PlayerLevel");
    ASSERT_NE(t, nullptr);
    auto* level = scene->Instantiate(*t)->GetComponent<PlayerLevel>();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->levelText && level->nextText);
    Frames(1);
    EXPECT_EQ(level->levelText->text, "Level 3");
    EXPECT_EQ(level->nextText->text, "Next: a 900 m run");
    // The run it names: just short of it keeps the rank, just past it raises it.
    RunProfile::CheckRank(899.0f, TrackManager::k_RankDistance);
    Frames(1);
    EXPECT_EQ(level->levelText->text, "Level 3");
    RunProfile::CheckRank(901.0f, TrackManager::k_RankDistance);
    Frames(1);
    EXPECT_EQ(level->levelText->text, "Level 4");
    EXPECT_EQ(level->nextText->text, "Next: a 1200 m run");
}

}  // namespace
}  // namespace qmx::test
