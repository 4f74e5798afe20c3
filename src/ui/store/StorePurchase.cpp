#include "ui/store/StorePurchase.h"

#include "platform/core/Log.h"
#include "platform/core/Saturate.h"
#include "profile/PlayerData.h"
#include "services/GameAnalytics.h"

namespace qmx {

namespace {
// What a purchase may change, to put back when it cannot be saved.
struct Holdings {
    int32_t coins, premium;
    ConsumableStock consumables;
    std::vector<std::string> characters, characterAccessories, themes;

    static Holdings Of(const PlayerData& p) {
        return {p.coins, p.premium, p.consumables, p.characters, p.characterAccessories, p.themes};
    }
    void RestoreTo(PlayerData& p) const {
        p.coins = coins;
        p.premium = premium;
        p.consumables = consumables;
        p.characters = characters;
        p.characterAccessories = characterAccessories;
        p.themes = themes;
    }
};
}  // namespace

bool StorePurchase::Buy(const std::function<void(PlayerData&)>& record) const {
    PlayerData& profile = PlayerData::Get();
    // A purchase stands only once it is on the disk, so here (a menu, never a run) the store
    // waits for the writer: first for earlier saves, whose failure is not this purchase's.
    PlayerData::WaitForSaves();
    const Holdings before = Holdings::Of(profile);
    profile.coins = SaturatingAdd(profile.coins, -static_cast<int64_t>(price));
    profile.premium = SaturatingAdd(profile.premium, -static_cast<int64_t>(premiumPrice));
    record(profile);
    if (!profile.Save() || !PlayerData::WaitForSaves()) {
        before.RestoreTo(profile);
        // The profile has logged the error; this says what the store made of it.
        Log::Warning("Store: \"" + itemName +
                     "\" was not bought: the profile could not be saved, balances are unchanged");
        return false;
    }
    if (price > 0) GameAnalytics::CurrencySpent(itemName, price, "soft", profile.coins);
    if (premiumPrice > 0)
        GameAnalytics::CurrencySpent(itemName, premiumPrice, "hard", profile.premium);
    return true;
}

}  // namespace qmx
