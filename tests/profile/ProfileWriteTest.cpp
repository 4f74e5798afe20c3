// `qmx profile write`'s core: what `profile show` prints goes back in unchanged through the
// game's writer, and a key it does not know or a value of the wrong shape is refused.
#include <gtest/gtest.h>

#include "TempDataDir.h"
#include "profile/ProfileCommand.h"
#include "profile/ProfileWrite.h"

namespace qmx::test {
namespace {

TEST(ProfileWrite, WhatShowPrintsWritesBackTheSameProfile) {
    TempDataDir dir;
    PlayerData::Create();
    PlayerData& p = PlayerData::Get();
    Json wanted = ParseJson(R"({"coins": 120, "premium": 3, "characters": ["Redmond", "Trixie"],
        "usedCharacter": 1, "characterAccessories": ["Trixie:Sunglasses"], "themes": ["Day"],
        "usedTheme": 0, "consumables": [{"type": 3, "count": 2}, {"type": 1, "count": 1}],
        "highscores": [{"name": "Ada", "score": 900}],
        "missions": [{"type": 0, "progress": 10.0, "max": 500.0, "reward": 1}],
        "ftueLevel": 2, "rank": 4})",
                            nullptr)
                      .value();
    std::string error;
    ASSERT_TRUE(ApplyProfileJson(wanted, p, error)) << error;
    ASSERT_TRUE(p.Save());
    ASSERT_TRUE(PlayerData::WaitForSaves());
    Json shown;
    ASSERT_TRUE(ReadProfileJson(dir.SavePath(), shown, error)) << error;
    for (auto it = wanted.begin(); it != wanted.end(); ++it)
        EXPECT_EQ(shown[it.key()], it.value()) << it.key();
    // And the whole printed profile round-trips.
    ASSERT_TRUE(ApplyProfileJson(shown, p, error)) << error;
    ASSERT_TRUE(p.Save());
    ASSERT_TRUE(PlayerData::WaitForSaves());
    Json again;
    ASSERT_TRUE(ReadProfileJson(dir.SavePath(), again, error));
    EXPECT_EQ(again, shown);
}

TEST(ProfileWrite, RefusesWhatItCannotSet) {
    TempDataDir dir;
    PlayerData::Create();
    for (const char* bad : {R"({"coin": 5})", R"({"coins": "five"})",
                            R"({"consumables": [{"type": 1}]})", R"({"missions": [{"type": 99,
                            "progress": 0, "max": 1, "reward": 1}]})",
                            R"([1, 2])"}) {
        std::string error;
        EXPECT_FALSE(ApplyProfileJson(ParseJson(bad, nullptr).value(), PlayerData::Get(), error))
            << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

}  // namespace
}  // namespace qmx::test
