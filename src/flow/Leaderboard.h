#pragma once
// The local high-score table on screen. A `Leaderboard` shows the top `entriesCount` entries
// of the profile's table as rows (`HighscoreUI`) under `entriesRoot`, and can slot in a row for
// the current run at the rank its score would take, so that the player sees where the run
// would land before it is recorded. Rows follow their sibling order on screen (the root
// stacks them with a VerticalLayoutGroup); rank numbers follow screen positions. A row whose
// score was earned with "Assist" shows its `assistMark` (AssistMarks keeps which ones); the
// player row shows it when the callers say the run was assisted (`playerAssisted`). Rows with
// no entry are hidden, never shown blank; `emptyNote` ("No runs yet") shows instead when no
// row is left to show. A row's `watchButton` ("Watch") shows when the best plain run of its
// score is kept as a replay, and plays it back through `onWatch` (the screen the board is on
// then makes way for it).
#include <functional>
#include <string>

#include "platform/data/ComponentMacro.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace qmx {

class HighscoreUI : public Component {
    QMX_COMPONENT(HighscoreUI)
    Ref<Text> number;
    Ref<Text> playerName;
    Ref<InputField> inputName;  // the player row of the results board only
    Ref<Text> score;
    Ref<Entity> assistMark;   // shown on rows earned with Assist (optional)
    Ref<Entity> watchButton;  // plays the row's run again (optional)

    static void DeclareSettings(Settings<HighscoreUI>& s);
};

class Leaderboard : public Component {
    QMX_COMPONENT(Leaderboard)
    Ref<Entity> entriesRoot;  // entriesCount table rows and the player row
    int entriesCount = 0;
    Ref<HighscoreUI> playerEntry;  // its score text holds the score to place
    bool forcePlayerDisplay = false;
    bool displayPlayer = true;
    bool playerAssisted = false;  // the run of the player row was assisted
    Ref<Entity> emptyNote;        // optional
    // Called after "Watch" on a row has handed its replay to the player (not content).
    std::function<void()> onWatch;

    static void DeclareSettings(Settings<Leaderboard>& s);

    void Open();
    void Close();
    // Rebuilds the rows from the profile's table; callers set the player row and flags first.
    void Populate();

private:
    void ShowWatch(HighscoreUI& row, const std::string* replay);
};

}  // namespace qmx
