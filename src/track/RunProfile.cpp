#include "track/RunProfile.h"

#include <limits>

#include "character/CharacterCollider.h"
#include "character/CharacterDatabase.h"
#include "character/CharacterInputController.h"
#include "character/Consumable.h"
#include "character/RunTape.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Saturate.h"
#include "profile/PlayerData.h"
#include "services/GameAnalytics.h"
#include "track/ThemeDatabase.h"

namespace qmx {

std::optional<RunSelection> RunProfile::selectionOverride;

namespace {
PlayerData& Profile() {
    return PlayerData::Get();
}
}  // namespace

namespace {

// The owned name at `used` when the catalog has it; otherwise the first owned name it has,
// and failing that the catalog's first, owned from then on as a new profile owns its
// default. A save may point past its list, name what the catalog lacks, or own nothing: the
// run must still start. `used` is set to the choice, so the warning comes once. Before the
// catalog is loaded (`catalog` empty) any owned name will do.
template <class Entries>
std::string ChooseOwned(std::vector<std::string>& owned, int32_t& used, const Entries& catalog,
                        const char* what) {
    auto known = [&](const std::string& name) {
        if (catalog.empty()) return true;
        for (const auto& e : catalog)
            if (e.name == name) return true;
        return false;
    };
    const bool inRange = used >= 0 && used < static_cast<int32_t>(owned.size());
    if (inRange && known(owned[static_cast<size_t>(used)])) return owned[static_cast<size_t>(used)];
    // Built by appending: GCC 12 sees a false array-bounds fault in these concatenations.
    std::string was;
    if (inRange) {
        was.append("'").append(owned[static_cast<size_t>(used)]).append("' (not in the catalog)");
    } else {
        was.append("number ").append(std::to_string(used)).append(" of ");
        was.append(std::to_string(owned.size())).append(" owned");
    }
    int32_t pick = -1;
    for (size_t i = 0; i < owned.size() && pick < 0; ++i)
        if (known(owned[i])) pick = static_cast<int32_t>(i);
    if (pick < 0 && !catalog.empty()) {
        owned.push_back(catalog.front().name);
        pick = static_cast<int32_t>(owned.size()) - 1;
    }
    if (pick < 0) return "";
    std::string message("The profile's ");
    message.append(what).append(" ").append(was).append(" cannot be used: '");
    message.append(owned[static_cast<size_t>(pick)]).append("' is used instead");
    Log::Warning(message);
    used = pick;
    return owned[static_cast<size_t>(pick)];
}

}  // namespace

RunSelection RunProfile::Selection() {
    // A run played from its tape is the recorded one, whatever the profile holds now.
    if (RunTape::playing()) {
        const Replay& tape = RunTape::tape();
        return {tape.character, tape.accessory, tape.theme};
    }
    if (selectionOverride) return *selectionOverride;
    PlayerData& p = Profile();
    RunSelection s;
    s.character =
        ChooseOwned(p.characters, p.usedCharacter, CharacterDatabase::dictionary(), "character");
    s.accessory = p.usedAccessory;
    s.theme = ChooseOwned(p.themes, p.usedTheme, ThemeDatabase::dictionnary(), "theme");
    return s;
}

// A replay being played credits nothing: no mission moves, no rank, no analytics.
void RunProfile::StartRunMissions(const RunState& run) {
    if (RunTape::playing()) return;
    Profile().StartRunMissions(run);
}

void RunProfile::UpdateMissions(const RunState& run) {
    if (RunTape::playing()) return;
    Profile().UpdateMissions(run);
}

void RunProfile::CheckRank(float worldDistance, float rankDistance) {
    if (RunTape::playing()) return;
    PlayerData& p = Profile();
    // A rank read from a damaged save may be at the top already, or below 0: the rank then
    // stays put, or starts from 0, rather than saving and reporting on every frame.
    if (p.rank == std::numeric_limits<int32_t>::max()) return;
    if (p.rank < 0) p.rank = 0;
    if (worldDistance > rankDistance * (static_cast<double>(p.rank) + 1.0)) {
        p.rank += 1;
        p.Save();
        GameAnalytics::LevelComplete(p.rank);
    }
}

void RunProfile::GameStart(const std::string& theme, const std::string& character,
                           const std::string& accessory) {
    if (RunTape::playing()) return;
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
    if (RunTape::playing()) {
        // The tape's copy: the stock never gave it.
        controller->inventory.Reset();
        Destroy(held->GetEntity());
        return;
    }
    int32_t& count = Profile().consumables[held->GetConsumableType()];  // a new type starts at 0
    count = SaturatingAdd(count, 1);
    controller->inventory.Reset();
    Destroy(held->GetEntity());  // the unused copy would otherwise stay in the scene
    // Its taking was saved: so is its return, or closing the game now would lose it.
    Profile().Save();
}

}  // namespace qmx
