/*
 * Lists the accessories of the catalog's characters under one header per character, and sells
 * them. Populate builds the rows and gives each one a buy and a refresh callback that share the
 * same key. A purchase adds that key to the profile, and ownership is a search for it in
 * `characterAccessories`.
 */
#include <algorithm>

#include "character/Character.h"
#include "character/CharacterDatabase.h"
#include "platform/core/Entity.h"
#include "platform/ui/Text.h"
#include "profile/PlayerData.h"
#include "ui/store/ShopItemListItem.h"
#include "ui/store/ShopLists.h"
#include "ui/store/StorePurchase.h"

namespace qmx {

QMX_REGISTER_COMPONENT(ShopAccessoriesList)

std::string ShopAccessoriesList::Key(const Character& c, const CharacterAccessories& a) {
    // The character is part of the key so that accessories of the same name stay apart: "Ann" and
    // "Hat" give "Ann:Hat". With another format, accessories already stored in a profile would no
    // longer be found as owned.
    return c.characterName + ":" + a.accessoryName;
}

void ShopAccessoriesList::Populate() {
    ClearRows();
    for (const CharacterDatabase::Entry& e : CharacterDatabase::dictionary()) {
        const Character* c = e.character;
        if (!c || c->accessories.empty()) continue;
        if (Entity* header = AddRowEntity(headerTemplate)) {
            header->name = "Header " + c->characterName;
            if (Text* name = header->GetComponentInChildren<Text>(true))
                name->text = c->characterName;
        }
        for (const Ref<CharacterAccessories>& ref : c->accessories) {
            const CharacterAccessories* a = ref.Get();
            if (!a) continue;
            std::string key = Key(*c, *a);
            ShopEntry entry{a->accessoryName, a->accessoryIcon, a->cost, a->premiumCost};
            // The callbacks are used after this loop pass ends, so they hold their own copy of the
            // key. `a` is copied only as a pointer, so the accessory must live as long as the row.
            AddRow(
                entry, [this, key, a] { Buy(key, *a); },
                [this, key, a](ShopItemListItem& row) { RefreshButton(row, key, *a); });
        }
    }
}

void ShopAccessoriesList::RefreshButton(ShopItemListItem& row, const std::string& key,
                                        const CharacterAccessories& a) {
    const PlayerData& p = PlayerData::Get();
    const auto& owned = p.characterAccessories;
    row.RefreshButton(p.coins, p.premium, a.cost, a.premiumCost,
                      std::find(owned.begin(), owned.end(), key) != owned.end());
}

void ShopAccessoriesList::Buy(const std::string& key, const CharacterAccessories& a) {
    StorePurchase{key, a.cost, a.premiumCost}.Buy([&key](PlayerData& p) { p.AddAccessory(key); });
    Refresh();
}

}  // namespace qmx
