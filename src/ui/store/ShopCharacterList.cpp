/*
 * Lists the catalog's characters for sale, with ownership decided by looking up the name in the
 * profile's `characters`. The row callbacks hold pointers to the catalog's characters, which must
 * therefore outlive the rows. Buying adds the name to the profile and builds the list again.
 */
#include <algorithm>

#include "character/Character.h"
#include "character/CharacterDatabase.h"
#include "profile/PlayerData.h"
#include "ui/store/ShopItemListItem.h"
#include "ui/store/ShopLists.h"
#include "ui/store/StorePurchase.h"

namespace qmx {

QMX_REGISTER_COMPONENT(ShopCharacterList)

namespace {
// The "shape:" prefix makes ShopItemListItem::Fill tint the icon with the template's colour
// instead of white.
const char* const k_NoIcon = "shape:dino";

bool Owns(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}
}  // namespace

void ShopCharacterList::Populate() {
    ClearRows();
    for (const CharacterDatabase::Entry& e : CharacterDatabase::dictionary()) {
        const Character* c = e.character;
        if (!c) continue;
        // A character shipped without a picture shows the game's dinosaur.
        ShopEntry entry{c->characterName, c->icon.empty() ? k_NoIcon : c->icon, c->cost,
                        c->premiumCost};
        AddRow(
            entry, [this, c] { Buy(*c); },
            [this, c](ShopItemListItem& row) { RefreshButton(row, *c); });
    }
}

void ShopCharacterList::RefreshButton(ShopItemListItem& row, const Character& c) {
    const PlayerData& p = PlayerData::Get();
    row.RefreshButton(p.coins, p.premium, c.cost, c.premiumCost,
                      Owns(p.characters, c.characterName));
}

void ShopCharacterList::Buy(const Character& c) {
    StorePurchase{c.characterName, c.cost, c.premiumCost}.Buy(
        [&c](PlayerData& p) { p.AddCharacter(c.characterName); });
    // Rebuilds the rows whatever came of the purchase, where the accessory and power-up lists call
    // Refresh.
    Populate();
}

}  // namespace qmx
