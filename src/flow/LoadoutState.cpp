#include "flow/LoadoutState.h"

#include "character/CharacterDatabase.h"
#include "flow/GameManager.h"
#include "flow/Leaderboard.h"
#include "flow/MusicPlayer.h"
#include "platform/data/ComponentType.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "profile/PlayerData.h"
#include "services/GameAnalytics.h"
#include "track/ThemeDatabase.h"

namespace qmx {

QMX_REGISTER_COMPONENT(LoadoutState)

void LoadoutState::DeclareSettings(Settings<LoadoutState>& s) {
    s.Field("screen", &LoadoutState::screen)
        .Field("menuTheme", &LoadoutState::menuTheme)
        .Field("leaderboard", &LoadoutState::leaderboard);
}

bool LoadoutState::CatalogsLoaded() {
    return CharacterDatabase::loaded() && ThemeDatabase::loaded();
}

void LoadoutState::Enter(AState*) {
    screen.Show(true);
    MusicPlayer::PlayTheme(menuTheme, *this);
    screen.Wire("Panel/Run", [this] { StartGame(); });
    screen.Wire("Leaderboard", [this] { Openleaderboard(); });
    screen.Wire("FullBoard/Close", [this] { CloseLeaderboard(); });
    CloseLeaderboard();
    Tick();
}

void LoadoutState::Exit(AState*) {
    screen.Show(false);
}

void LoadoutState::Tick() {
    bool ready = CatalogsLoaded();
    if (Button* run = screen.FindButton("Panel/Run")) run->interactable = ready;
    if (Text* label = screen.FindText("Panel/Run")) {
        const char* wanted = ready ? "Run!" : "Loading...";
        if (label->text != wanted) label->text = wanted;
    }
}

void LoadoutState::Openleaderboard() {
    if (!leaderboard)
        if (Entity* root = screen.root.Get())
            if (Entity* e = root->FindChild("FullBoard/Board"))
                leaderboard = e->GetComponent<Leaderboard>();
    Leaderboard* board = leaderboard.Get();
    if (!board) return;
    board->displayPlayer = false;
    board->forcePlayerDisplay = false;
    if (Entity* root = screen.root.Get())
        if (Entity* holder = root->FindChild("FullBoard")) holder->SetActive(true);
    board->Open();
}

void LoadoutState::CloseLeaderboard() {
    if (Entity* root = screen.root.Get())
        if (Entity* holder = root->FindChild("FullBoard")) holder->SetActive(false);
}

void LoadoutState::StartGame() {
    if (!CatalogsLoaded()) return;
    // The first run started from here completes the first-run progress.
    if (PlayerData& profile = PlayerData::Get(); profile.ftueLevel == 1) {
        profile.ftueLevel = 2;
        profile.Save();
    }
    GameAnalytics::GameStart();
    if (GameManager* m = manager.Get()) m->SwitchState("Game");
}

}  // namespace qmx
