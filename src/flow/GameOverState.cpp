#include "flow/GameOverState.h"

#include "character/CharacterInputController.h"
#include "flow/GameManager.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "profile/PlayerData.h"
#include "services/GameAnalytics.h"

namespace qmx {

QMX_REGISTER_COMPONENT(GameOverState)

namespace {
PlayerData& Profile() {
    if (!PlayerData::instance()) PlayerData::Create();
    return *PlayerData::instance();
}
}  // namespace

TrackManager* GameOverState::Track() const {
    TrackManager* track = trackManager.Get();
    return track ? track : TrackManager::instance();
}

InputField* GameOverState::NameField() const {
    Entity* root = screen.root.Get();
    Entity* e = root ? root->FindChild("Panel/NameField") : nullptr;
    return e ? e->GetComponent<InputField>() : nullptr;
}

void GameOverState::Enter(AState*) {
    screen.Show(true);
    screen.Wire("Panel/Run again", [this] { RunAgain(); });
    screen.Wire("Panel/Loadout", [this] { GoToLoadout(); });
    TrackManager* track = Track();
    if (InputField* name = NameField()) name->SetText(Profile().previousName);
    if (Text* score = screen.FindText("Panel/Score"))
        score->text = std::to_string(track ? track->score() : 0);
    m_CoinCredited = false;
    if (track && track->isRerun()) CreditCoins();
}

void GameOverState::Exit(AState*) {
    screen.Show(false);
    TrackManager* track = Track();
    // A second chance goes back into the same run: nothing is credited or recorded yet.
    if (track && track->isRerun()) return;
    FinishRun();
}

void GameOverState::CreditCoins() {
    if (m_CoinCredited) return;
    TrackManager* track = Track();
    CharacterInputController* c = track ? track->characterController.Get() : nullptr;
    int32_t fruit = c ? c->coins() : 0, premium = c ? c->premium() : 0;
    PlayerData& p = Profile();
    p.coins += fruit;
    p.premium += premium;
    p.Save();
    if (fruit > 0) GameAnalytics::CurrencyAcquired("fruit", fruit, "earned", p.coins, "soft");
    if (premium > 0)
        GameAnalytics::CurrencyAcquired("anchovies", premium, "earned", p.premium, "hard");
    m_CoinCredited = true;
}

void GameOverState::FinishRun() {
    CreditCoins();
    PlayerData& p = Profile();
    InputField* field = NameField();
    std::string name = field ? field->text : "";
    if (name.empty()) {
        name = "Player";
        if (field) field->SetText(name);
    } else {
        p.previousName = name;
    }
    TrackManager* track = Track();
    p.InsertScore(track ? track->score() : 0, name);
    CharacterInputController* c = track ? track->characterController.Get() : nullptr;
    CharacterCollider* cc = c ? c->characterCollider.Get() : nullptr;
    DeathEvent d = cc ? cc->deathData() : DeathEvent{};
    GameAnalytics::GameOver(d.coins, d.premium, d.obstacleType, d.character, d.themeUsed, d.score,
                            d.worldDistance);
    p.Save();
    if (track) track->End();
}

void GameOverState::RunAgain() {
    if (TrackManager* track = Track()) track->SetIsRerun(false);
    if (GameManager* m = manager.Get()) m->SwitchState("Game");
}

void GameOverState::GoToLoadout() {
    RenderSettings::fog = false;
    if (TrackManager* track = Track()) track->SetIsRerun(false);
    if (GameManager* m = manager.Get()) m->SwitchState("Loadout");
}

}  // namespace qmx
