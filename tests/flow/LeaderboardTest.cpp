// The high-score board against the profile's table: where the run's row lands, what is shown
// and hidden (no blank row; "No runs yet" when there is nothing), the rank numbers and the
// Assist marks, for the results boards and the loadout board.
#include <gtest/gtest.h>

#include "../platform/core/EngineFixture.h"
#include "../profile/TempDataDir.h"
#include "flow/Leaderboard.h"
#include "flow/LoadoutState.h"
#include "profile/PlayerOptions.h"

namespace qmx::test {
namespace {

// One board to build and what it must show. "1:100 P 3:80" in expect means that row 1 shows 100,
// the player's row comes second, and the table's next best is pushed to number 3.
struct BoardCase {
    const char* name;
    std::vector<int> table;  // scores, best first
    int shown;               // entriesCount
    int run;                 // the player row's score; -1: no player row (loadout board)
    bool force;
    std::string expect;  // visible rows top to bottom: "number:score", the player as "P",
                         // a "*" after a row that shows the Assist mark
    std::string playerNumber;
    std::vector<HighscoreEntry> assistMarks = {};  // table rows are named N0, N1...
    bool playerAssisted = false;
};

// Builds a board by hand for one BoardCase, opens it and turns the visible rows into a string to
// compare.
class BoardTest : public EngineTest, public ::testing::WithParamInterface<BoardCase> {
protected:
    Text* Label(Entity* row, const char* name) {
        return engine->CreateEntity(name, row)->AddComponent<Text>();
    }
    void TearDown() override {
        // Reset because PlayerOptions is shared by the whole process, and the assist marks set
        // here would reach the next test.
        PlayerOptions::Get() = PlayerOptions{};
        EngineTest::TearDown();
    }
    TempDataDir dir;
};

TEST_P(BoardTest, PlacesThePlayersRunAmongTheBest) {
    const BoardCase& c = GetParam();
    PlayerData::Create();
    auto& table = PlayerData::Get().highscores;
    table.clear();
    for (size_t i = 0; i < c.table.size(); ++i)
        table.push_back({"N" + std::to_string(i), c.table[i]});

    Entity* boardEntity = engine->CreateEntity("Board");
    auto* board = boardEntity->AddComponent<Leaderboard>();
    Entity* root = engine->CreateEntity("Entries", boardEntity);
    std::vector<Entity*> rows;
    // Makes shown + 1 rows: the board's own and, as the last child, the player's. A player row
    // seen higher up has therefore been moved there by Open.
    for (int i = 0; i <= c.shown; ++i) {
        Entity* row = engine->CreateEntity(i == c.shown ? "Player" : "Row", root);
        auto* ui = row->AddComponent<HighscoreUI>();
        ui->number = Label(row, "Number");
        ui->playerName = Label(row, "Name");
        ui->score = Label(row, "Score");
        ui->assistMark = engine->CreateEntity("Assist", row);  // shown until the board decides
        rows.push_back(row);
    }
    board->entriesRoot = root;
    board->entriesCount = c.shown;
    board->playerEntry = rows.back()->GetComponent<HighscoreUI>();
    board->displayPlayer = c.run >= 0;
    board->forcePlayerDisplay = c.force;
    // The board takes the run's score from the row's text, so it has to be there before Open.
    if (c.run >= 0) board->playerEntry->score->text = std::to_string(c.run);
    board->playerAssisted = c.playerAssisted;
    PlayerOptions::Get().assistScores = c.assistMarks;
    Entity* note = engine->CreateEntity("Empty", boardEntity);
    board->emptyNote = note;
    board->Open();

    std::string seen;
    // Walks the children in their present order, which stands for top to bottom on the screen, and
    // skips switched-off rows.
    for (size_t i = 0; i < root->ChildCount(); ++i) {
        Entity* row = root->Child(i);
        if (!row->ActiveSelf()) continue;
        auto* ui = row->GetComponent<HighscoreUI>();
        if (!seen.empty()) seen += " ";
        // The player's row is written as P without its number, so the number is checked on its own
        // below.
        seen += ui == board->playerEntry.Get() ? "P" : ui->number->text + ":" + ui->score->text;
        if (ui->assistMark->ActiveSelf()) seen += "*";
    }
    EXPECT_EQ(seen, c.expect);
    // "No runs yet" shows exactly when no row does.
    EXPECT_EQ(note->ActiveSelf(), seen.empty());
    // Checked when the row is hidden too: a run of 5 below ten better scores still gets 11, and
    // without a player row the number is 0.
    EXPECT_EQ(board->playerEntry->number->text, c.playerNumber);
    EXPECT_TRUE(boardEntity->ActiveSelf());
}

// The rank is one more than the number of scores standing ahead of the run: with 100, 80, 50 a run
// of 90 gets 2, and 80 and 50 move to 3 and 4. In the assist case two table rows show 80, but only
// the one named N3 is marked, so name and score must both match.
INSTANTIATE_TEST_SUITE_P(
    Boards, BoardTest,
    ::testing::Values(
        BoardCase{"RunSlotsInAndPushesTheRestDown",
                  {100, 80, 50},
                  5,
                  90,
                  false,
                  "1:100 P 3:80 4:50",
                  "2"},
        BoardCase{"EmptyTableShowsOnlyThePlayer", {}, 5, 30, false, "P", "1"},
        BoardCase{"TooLowAndNotForcedIsHidden",
                  {100, 90, 80, 70, 60, 50, 40, 30, 20, 10},
                  10,
                  5,
                  false,
                  "1:100 2:90 3:80 4:70 5:60 6:50 7:40 8:30 9:20 10:10",
                  "11"},
        BoardCase{"TooLowButForcedShowsBelow",
                  {100, 90, 80, 70, 60, 50, 40, 30, 20, 10},
                  10,
                  5,
                  true,
                  "1:100 2:90 3:80 4:70 5:60 6:50 7:40 8:30 9:20 10:10 P",
                  "11"},
        BoardCase{
            "LoadoutBoardHasNoPlayerRow", {300, 200, 100}, 3, -1, false, "1:300 2:200 3:100", "0"},
        BoardCase{"AnEmptyLoadoutBoardShowsNoRowAtAll", {}, 10, -1, false, "", "0"},
        BoardCase{"AnEqualScoreGoesWhereTheSearchMeetsIt",
                  {100, 80, 80, 50},
                  5,
                  80,
                  false,
                  "1:100 P 3:80 4:80 5:50",
                  "2"},
        // Marks follow the rows they were earned on (name and score), wherever they stand now.
        BoardCase{"AssistRowsAndAnAssistedRunAreMarked",
                  {100, 90, 80, 80},
                  5,
                  85,
                  false,
                  "1:100 2:90* P* 4:80 5:80*",
                  "3",
                  {{"N3", 80}, {"N1", 90}},
                  true},
        BoardCase{"AMarkOfAnotherNameOrScoreMarksNothing",
                  {100, 90},
                  3,
                  -1,
                  false,
                  "1:100 2:90",
                  "0",
                  {{"N0", 90}, {"Zed", 100}}}),
    [](const ::testing::TestParamInfo<BoardCase>& info) { return std::string(info.param.name); });

// Only the screen's root is handed to the loadout, so it has to find the holder and the board
// below it by itself. The holder starts switched off; opening and closing the board switches it.
TEST_F(EngineTest, TheLoadoutOpensTheBoardWithoutARunRowAndClosesIt) {
    TempDataDir dir;
    PlayerData::Create();
    PlayerData::Get().highscores = {{"Ada", 300}, {"Bo", 200}};
    auto* loadout = engine->CreateEntity("Loadout")->AddComponent<LoadoutState>();
    Entity* screen = engine->CreateEntity("LoadoutScreen");
    Entity* holder = engine->CreateEntity("FullBoard", screen);
    holder->SetActive(false);
    Entity* card = engine->CreateEntity("Card", holder);
    auto* board = engine->CreateEntity("Board", card)->AddComponent<Leaderboard>();
    Entity* entries = engine->CreateEntity("Entries", board->GetEntity());
    std::vector<HighscoreUI*> rows;
    // Three rows for the table and a fourth for the player. Name label and assist mark stay unset,
    // and the board must still open.
    for (int i = 0; i < 4; ++i) {
        auto* ui = engine->CreateEntity("Row", entries)->AddComponent<HighscoreUI>();
        ui->number = engine->CreateEntity("Number", ui->GetEntity())->AddComponent<Text>();
        ui->score = engine->CreateEntity("Score", ui->GetEntity())->AddComponent<Text>();
        rows.push_back(ui);
    }
    board->entriesRoot = entries;
    board->entriesCount = 3;
    board->playerEntry = rows.back();
    board->forcePlayerDisplay = true;  // left over from another screen: the loadout clears it
    // Between 300 and 200: if the loadout counted this row, the score of 200 would be number 3
    // instead of 2.
    rows.back()->score->text = "250";
    loadout->screen.root = screen;

    loadout->Openleaderboard();
    EXPECT_TRUE(holder->ActiveSelf());
    EXPECT_FALSE(board->displayPlayer);
    EXPECT_FALSE(board->forcePlayerDisplay);
    EXPECT_FALSE(rows.back()->GetEntity()->ActiveSelf()) << "no run row on the loadout";
    EXPECT_EQ(rows[0]->score->text, "300");
    EXPECT_EQ(rows[1]->number->text, "2");
    EXPECT_FALSE(rows[2]->GetEntity()->ActiveSelf()) << "only two entries in the table";
    loadout->CloseLeaderboard();
    EXPECT_FALSE(holder->ActiveSelf());
}

}  // namespace
}  // namespace qmx::test
