// The event catalogue and its typed senders: names, keys in order and value kinds as sent.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include "platform/data/Json.h"
#include "services/GameAnalytics.h"

namespace qmx::test {
namespace {

// Both the parsed value and its raw text decide: a number is an "int" only if the parser calls it
// an integer and the text has no '.', 'e' or 'E'. So 12 gives "int" and 300.0 gives "float". Null,
// arrays and objects fall through to "?", which matches no expected kind.
std::string KindOfText(const std::string& raw, const Json& v) {
    if (v.is_boolean()) return "bool";
    if (v.is_string()) return "string";
    if (v.is_number_integer() && raw.find_first_of(".eE") == std::string::npos) return "int";
    if (v.is_number()) return "float";
    return "?";
}

class GameAnalyticsTest : public ::testing::Test {
protected:
    // The tests share one path, so a file left by an earlier run is deleted before SetFile;
    // otherwise its lines could be counted as this test's.
    void SetUp() override {
        path = ::testing::TempDir() + "qmx-analytics-test.jsonl";
        std::remove(path.c_str());
        Analytics::SetFile(path);
    }
    void TearDown() override {
        Analytics::Close();
        std::remove(path.c_str());
    }
    // Reads the file while Analytics still has it open, so the senders must have written their
    // lines through by the time they return.
    std::vector<std::string> Lines() {
        std::ifstream in(path);
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    std::string path;
};

TEST_F(GameAnalyticsTest, TheCatalogueNamesEveryEventOnce) {
    std::vector<std::string> names;
    // The casts walk the enum from 0 up to Count, so its values must stay contiguous with Count
    // last.
    for (int i = 0; i < static_cast<int>(GameEvent::Count); ++i)
        names.push_back(GameAnalytics::Entry(static_cast<GameEvent>(i)).name);
    // The comparison is by position: a new event needs its name here at its enum position. Two
    // events share the name game_start, one sent bare and one with parameters.
    EXPECT_EQ(names,
              (std::vector<std::string>{"post_install_action", "game_start", "game_start",
                                        "level_complete", "game_over", "currency_acquired",
                                        "currency_spent", "store_opened", "ad_offer", "ad_start",
                                        "ad_complete", "ad_skip", "ad_play", "user_end_session"}));
}

// Every sender, called once: what lands in the file has the keys of the event list, in its
// order, with its value kinds (a float always written as one).
TEST_F(GameAnalyticsTest, EverySenderWritesItsKeysAndKindsInOrder) {
    struct Sent {
        std::function<void()> send;
        std::string name;
        std::vector<std::string> params;  // "key:kind"
    } sent[] = {
        {[] { GameAnalytics::PostInstallAction(); }, "post_install_action", {}},
        {[] { GameAnalytics::GameStart(); }, "game_start", {}},
        {[] { GameAnalytics::GameStart("Day", "Redmond", "none"); },
         "game_start",
         {"theme:string", "character:string", "accessory:string"}},
        {[] { GameAnalytics::LevelComplete(2); }, "level_complete", {"level_index:int"}},
        {[] { GameAnalytics::GameOver(12, 1, "Cactus", "Redmond", "Day", 480, 300.0f); },
         "game_over",
         {"coins:int", "premium:int", "obstacle_type:string", "character_used:string",
          "theme_used:string", "score:int", "world_distance:float"}},
        {[] { GameAnalytics::CurrencyAcquired("fruit", 12, "earned", 112, "soft"); },
         "currency_acquired",
         {"item_name:string", "amount:int", "source:string", "new_balance:int", "type:string"}},
        {[] { GameAnalytics::CurrencySpent("Magnet", 750, "soft", 5); },
         "currency_spent",
         {"item_name:string", "amount:int", "type:string", "new_balance:int"}},
        {[] { GameAnalytics::StoreOpened("soft"); }, "store_opened", {"type:string"}},
        {[] { GameAnalytics::AdOffer(); }, "ad_offer", {}},
        {[] { GameAnalytics::AdStart(); }, "ad_start", {}},
        {[] { GameAnalytics::AdComplete(); }, "ad_complete", {}},
        {[] { GameAnalytics::AdSkip(); }, "ad_skip", {}},
        {[] { GameAnalytics::AdPlay(0.0f, true, 3); },
         "ad_play",
         {"distance:float", "skipped:bool", "shown:int"}},
        {[] { GameAnalytics::UserEndSession(false, 2.0f); },
         "user_end_session",
         {"force_exit:bool", "timer:float"}},
    };
    // A new enum value without a row in the table stops the test here.
    ASSERT_EQ(std::size(sent), static_cast<size_t>(GameEvent::Count));
    for (const Sent& s : sent) s.send();
    auto lines = Lines();
    // Row i is checked against line i below, so each sender must have written exactly one line.
    ASSERT_EQ(lines.size(), std::size(sent));
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        Json j = Json::parse(lines[i]);
        EXPECT_EQ(j["event"], sent[i].name);
        std::vector<std::string> got;
        // A sender without parameters leaves the key out, so got stays empty and equals the row's
        // {}.
        if (j.contains("params")) {
            // Iteration must follow the order written; the expected lists are not alphabetical, so
            // a Json type that sorted its keys would fail.
            for (auto it = j["params"].begin(); it != j["params"].end(); ++it) {
                // The raw text of the value tells an int from a float.
                size_t at = lines[i].find("\"" + it.key() + "\": ");
                ASSERT_NE(at, std::string::npos);
                // The 4 covers the key's two quotes, the colon and the space: for "score": 480 it
                // skips 5 + 4 characters and leaves the text from 480 on.
                std::string raw = lines[i].substr(at + it.key().size() + 4);
                // A string value holding a comma would be cut short here, without effect, since
                // KindOfText settles strings before it looks at the raw text.
                raw = raw.substr(0, raw.find_first_of(",}"));
                got.push_back(it.key() + ":" + KindOfText(raw, it.value()));
            }
            EXPECT_FALSE(got.empty());  // no empty params object
        }
        EXPECT_EQ(got, sent[i].params);
    }
}

}  // namespace
}  // namespace qmx::test
