#include "track/RunProfile.h"

#include "character/CharacterCollider.h"
#include "character/CharacterInputController.h"
#include "character/Consumable.h"
#include "platform/core/Engine.h"
#include "profile/PlayerData.h"
#include "services/GameAnalytics.h"

namespace qmx {

std::optional<RunSelection> RunProfile::selectionOverride;

namespace {
PlayerData& Profile() {
    return PlayerData::Get();
}
}  // namespace

RunSelection RunProfile::Selection() {
    if (selectionOverride) return *selectionOverride;
    PlayerData& p = Profile();
    RunSelection s;
    if (p.usedCharacter >= 0 && p.usedCharacter < static_cast<int>(p.characters.size()))
        s.character = p.characters[p.usedCharacter];
    s.accessory = p.usedAccessory;
    if (p.usedTheme >= 0 && p.usedTheme < static_cast<int>(p.themes.size()))
        s.theme = p.themes[p.usedTheme];
    return s;
}

void RunProfile::StartRunMissions(const RunState& run) {
    Profile().StartRunMissions(run);
}

void RunProfile::UpdateMissions(const RunState& run) {
    Profile().UpdateMissions(run);
}

void RunProfile::CheckRank(float worldDistance, float rankDistance) {
    PlayerData& p = Profile();
    if (worldDistance > rankDistance * static_cast<float>(p.rank + 1)) {
        p.rank += 1;
        p.Save();
        GameAnalytics::LevelComplete(p.rank);
    }
}

void RunProfile::GameStart(const std::string& theme, const std::string& character,
                           const std::string& accessory) {
    GameAnalytics::GameStart(theme, character, accessory);
}

void RunProfile::SetInvincible(CharacterInputController* controller, float seconds) {
    if (!controller) return;
    if (CharacterCollider* c = controller->characterCollider.Get()) c->SetInvincible(seconds);
}

void RunProfile::ReturnUnusedPowerup(CharacterInputController* controller) {
    if (!controller) return;
    Consumable* held = controller->inventory.Get();
    if (!held) return;
    Profile().consumables[held->GetConsumableType()] += 1;  // a type no longer held starts at 1
    controller->inventory.Reset();
    Destroy(held->GetEntity());  // the unused copy would otherwise stay in the scene
}

}  // namespace qmx
