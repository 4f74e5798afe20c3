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
    // Consumable type 3 is listed before type 1 on purpose of the comparison below: JSON arrays
    // compare in order, so the list must come back unsorted.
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
    // The file may be read only after pending saves have finished; without the wait, the read
    // could find no file or an older one.
    ASSERT_TRUE(PlayerData::WaitForSaves());
    Json shown;
    ASSERT_TRUE(ReadProfileJson(dir.SavePath(), shown, error)) << error;
    // Compared key by key because the printed profile may hold more than the keys set here.
    for (auto it = wanted.begin(); it != wanted.end(); ++it)
        EXPECT_EQ(shown[it.key()], it.value()) << it.key();
    // And the whole printed profile round-trips.
    ASSERT_TRUE(ApplyProfileJson(shown, p, error)) << error;
    ASSERT_TRUE(p.Save());
    ASSERT_TRUE(PlayerData::WaitForSaves());
    Json again;
    ASSERT_TRUE(ReadProfileJson(dir.SavePath(), again, error));
    // Both sides come from the reader, so here the whole documents can be compared, including keys
    // the first input never named.
    EXPECT_EQ(again, shown);
}

TEST(ProfileWrite, RefusesWhatItCannotSet) {
    TempDataDir dir;
    PlayerData::Create();
    // In turn: an unknown key, a string for a number, an entry without its count, a mission type
    // out of range, and a top level that is not an object. All are valid JSON, so the refusal
    // comes from ApplyProfileJson and not from the parser.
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

// A number the profile cannot hold as given is refused, naming its key, and nothing is set:
// it once went in narrowed (4294967290 read -6, 4294967296 read 0, 1e20 the lowest int).
TEST(ProfileWrite, RefusesNumbersThatDoNotFitNamingTheKey) {
    TempDataDir dir;
    PlayerData::Create();
    // key is the text the error must contain: mostly the quoted path of the bad value, with list
    // positions counted from zero.
    struct Case {
        const char* json;
        const char* key;
    };
    // The limits differ by field. 2147483648 is one past the largest int and -2147483649 one below
    // the smallest, while -1 fits an int but is still refused for coins. 1e39 fits a double but
    // not a float. In the consumables case the first entry is good, so the error must point at
    // index 1. Names are refused for a tab, a NUL or the direction override U+202E.
    const Case cases[] = {
        {R"({"coins": 4294967290})", "'coins'"},
        {R"({"coins": 4294967296})", "'coins'"},
        {R"({"coins": 2147483648})", "'coins'"},
        {R"({"coins": 1e20})", "'coins'"},
        {R"({"coins": -1})", "'coins'"},
        {R"({"coins": 2.5})", "'coins'"},
        {R"({"premium": -2147483649})", "'premium'"},
        {R"({"rank": 18446744073709551615})", "'rank'"},
        {R"({"consumables": [{"type": 1, "count": 5}, {"type": 2, "count": 3000000000}]})",
         "'consumables[1].count'"},
        {R"({"highscores": [{"name": "Ada", "score": -5}]})", "'highscores[0].score'"},
        {R"({"missions": [{"type": 0, "progress": 1e39, "max": 500, "reward": 1}]})",
         "'missions[0].progress'"},
        {R"({"masterVolume": -1e300})", "'masterVolume'"},
        {R"({"previousName": "Ada\tLovelace"})", "'previousName' is not a name"},
        {R"({"previousName": "evil\u202egnp"})", "U+202E"},
        {R"({"highscores": [{"name": "Ada", "score": 5}, {"name": "\u0000", "score": 1}]})",
         "'highscores[1].name'"},
    };
    for (const Case& c : cases) {
        PlayerData& p = PlayerData::Get();
        // Set again each round as a marker: if a refused document had changed coins, the 7 would
        // be gone.
        p.coins = 7;
        std::string error;
        EXPECT_FALSE(ApplyProfileJson(ParseJson(c.json, nullptr).value(), p, error)) << c.json;
        EXPECT_NE(error.find(c.key), std::string::npos) << c.json << ": " << error;
        // The marker only tells something for documents that try to set coins; the other rows end
        // here.
        if (std::string(c.key) != "'coins'") continue;
        EXPECT_EQ(p.coins, 7) << c.json;
    }
    std::string error;
    // The ends of the range are accepted, the largest int for coins and 0 for rank, and the
    // earlier refusals do not stop the same profile from taking good values.
    ASSERT_TRUE(ApplyProfileJson(ParseJson(R"({"coins": 2147483647, "rank": 0})", nullptr).value(),
                                 PlayerData::Get(), error))
        << error;
    EXPECT_EQ(PlayerData::Get().coins, 2147483647);
}

}  // namespace
}  // namespace qmx::test
