/*
 * Fills the score board's rows from the profile's table and slots the current run's row in at its
 * rank. Populate does the work in a fixed order: it puts the player row last, moves it to its
 * place if it has one, then deals the table entries out to the other rows from the top. Assist
 * marks and kept replays are looked up once per call and matched to rows by table position and by
 * score.
 */
#include "flow/Leaderboard.h"

#include <charconv>

#include "flow/ReplayPlayer.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/data/ComponentType.h"
#include "platform/ui/Button.h"
#include "profile/AssistMarks.h"
#include "profile/PlayerData.h"
#include "profile/PlayerOptions.h"
#include "track/ReplayFiles.h"

namespace qmx {

QMX_REGISTER_COMPONENT(HighscoreUI)

void HighscoreUI::DeclareSettings(Settings<HighscoreUI>& s) {
    s.Field("number", &HighscoreUI::number)
        .Field("playerName", &HighscoreUI::playerName)
        .Field("inputName", &HighscoreUI::inputName)
        .Field("score", &HighscoreUI::score)
        .Field("assistMark", &HighscoreUI::assistMark)
        .Field("watchButton", &HighscoreUI::watchButton);
}

QMX_REGISTER_COMPONENT(Leaderboard)

void Leaderboard::DeclareSettings(Settings<Leaderboard>& s) {
    s.Field("entriesRoot", &Leaderboard::entriesRoot)
        .Field("entriesCount", &Leaderboard::entriesCount)
        .Field("playerEntry", &Leaderboard::playerEntry)
        .Field("forcePlayerDisplay", &Leaderboard::forcePlayerDisplay)
        .Field("displayPlayer", &Leaderboard::displayPlayer)
        .Field("playerAssisted", &Leaderboard::playerAssisted)
        .Field("emptyNote", &Leaderboard::emptyNote);
}

void Leaderboard::Open() {
    GetEntity()->SetActive(true);
    Populate();
}

void Leaderboard::Close() {
    GetEntity()->SetActive(false);
}

namespace {
void SetText(const Ref<Text>& t, const std::string& value) {
    if (Text* text = t.Get()) text->text = value;
}
void ShowMark(const HighscoreUI& row, bool shown) {
    if (Entity* mark = row.assistMark.Get()) mark->SetActive(shown);
}
}  // namespace

// Needs the player row to be a child of the root, since places are sibling indexes.
void Leaderboard::Populate() {
    Entity* root = entriesRoot.Get();
    HighscoreUI* player = playerEntry.Get();
    if (!root || !player) return;
    const std::vector<HighscoreEntry>& table = PlayerData::Get().highscores;
    const std::vector<bool> assisted = AssistMarks::Rows(PlayerOptions::Get().assistScores, table);
    const std::map<int32_t, std::string> replays = ReplayFiles::PlainBestByScore();
    Entity* playerRow = player->GetEntity();
    const int children = static_cast<int>(root->ChildCount());
    const int shown = std::min(entriesCount, children);

    // Undoes the place of an earlier call, so that the table rows stand at the front again before
    // a new place is taken.
    playerRow->SetSiblingIndex(children - 1);
    for (int k = 0; k < shown; ++k) root->Child(k)->SetActive(true);

    int place = -1;
    if (displayPlayer) {
        // The callers write the run's score here; anything else places nothing.
        const std::string s = player->score ? player->score->text : "";
        int value = 0;
        // Reads leading digits without throwing; empty, non-numeric or overflowing text gives an
        // error and leaves place at -1.
        auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
        if (error == std::errc() && !s.empty()) {
            place = PlayerData::Get().GetScorePlace(value);
            if (place >= 0 && place < entriesCount) {
                playerRow->SetActive(true);
                playerRow->SetSiblingIndex(place);
            }
        }
    }
    // The last child is now the player row, or the table row it pushed out: with 10 entries, 11
    // children and the player at index 3, that is index 10.
    if (!forcePlayerDisplay || static_cast<int>(table.size()) < entriesCount)
        root->Child(children - 1)->SetActive(false);

    // Entries and rows are counted apart because the player row uses up a position but no entry.
    // With the player at index 3, entry 3 goes to row 4 and is numbered 5.
    size_t next = 0;
    for (int k = 0; k < shown; ++k) {
        Entity* child = root->Child(k);
        HighscoreUI* row = child->GetComponent<HighscoreUI>();
        if (!row || row == player) continue;
        if (next < table.size()) {
            child->SetActive(true);
            SetText(row->playerName, table[next].name);
            SetText(row->number, std::to_string(k + 1));
            SetText(row->score, std::to_string(table[next].score));
            ShowMark(*row, assisted[next]);
            auto kept = replays.find(table[next].score);
            ShowWatch(*row, kept == replays.end() ? nullptr : &kept->second);
            ++next;
        } else {
            child->SetActive(false);
        }
    }
    ShowWatch(*player, nullptr);  // the run in progress is not kept yet
    // Comes after the hiding above, which may have switched off this very row.
    if (forcePlayerDisplay) playerRow->SetActive(true);
    ShowMark(*player, playerAssisted);
    SetText(player->number, std::to_string(place + 1));
    if (Entity* note = emptyNote.Get()) {
        // Asked of the rows themselves, so a shown player row also keeps the note away.
        bool any = false;
        for (int k = 0; k < children; ++k) any = any || root->Child(k)->ActiveSelf();
        note->SetActive(!any);
    }
}

// The row's "Watch" is there only for a kept replay, and plays that one (read when pressed:
// the file may have gone since).
void Leaderboard::ShowWatch(HighscoreUI& row, const std::string* replay) {
    Entity* watch = row.watchButton.Get();
    if (!watch) return;
    watch->SetActive(replay != nullptr);
    Button* button = watch->GetComponent<Button>();
    if (!button) return;
    // Populate runs again on the same rows, so the listener of the last fill must go or one press
    // would play several replays.
    button->onClick.RemoveAllListeners();
    if (!replay) return;
    // The path is copied into the listener because the pointer leads into a map that is gone once
    // Populate returns.
    button->AddListener([this, path = *replay] {
        Replay r;
        std::string error;
        if (!ReplayFiles::Read(path, r, error)) {
            Log::Warning("No replay to watch: " + error);
            return;
        }
        ReplayPlayer::Play(std::move(r), ReplayPlayer::Purpose::Watch);
        if (onWatch) onWatch();
    });
}

}  // namespace qmx
