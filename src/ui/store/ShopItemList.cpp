/*
 * Sells power-ups, which can be bought repeatedly, so a row shows a count instead of an owned
 * mark. The callbacks carry only the type and look the prototype up again on each use, rather than
 * holding a pointer from when the list was built.
 */
#include "character/Consumable.h"
#include "profile/PlayerData.h"
#include "track/ConsumableDatabase.h"
#include "ui/store/ShopItemListItem.h"
#include "ui/store/ShopLists.h"
#include "ui/store/StorePurchase.h"

namespace qmx {

QMX_REGISTER_COMPONENT(ShopItemList)

const std::array<ConsumableType, 6> ShopItemList::s_ConsumablesTypes = {
    ConsumableType::NONE,          ConsumableType::COIN_MAG,  ConsumableType::SCORE_MULTIPLAYER,
    ConsumableType::INVINCIBILITY, ConsumableType::EXTRALIFE, ConsumableType::MAX_COUNT};

void ShopItemList::Populate() {
    ClearRows();
    // The array's order is the order of the rows.
    for (ConsumableType type : s_ConsumablesTypes) {
        const Consumable* c = ConsumableDatabase::GetConsumablePrototype(type);
        if (!c) continue;  // NONE, MAX_COUNT and kinds the catalog lacks
        ShopEntry entry{c->GetConsumableName(), c->icon, c->GetPrice(), c->GetPremiumCost()};
        AddRow(
            entry, [this, type] { Buy(type); },
            [this, type](ShopItemListItem& row) { RefreshButton(row, type); });
    }
}

void ShopItemList::RefreshButton(ShopItemListItem& row, ConsumableType type) {
    const Consumable* c = ConsumableDatabase::GetConsumablePrototype(type);
    // Without a prototype there are no prices to compare, so the row keeps its present look.
    if (!c) return;
    const PlayerData& p = PlayerData::Get();
    row.ShowCount(p.consumables.Count(type));
    // Ownership is passed as false even when the count is above zero, because true would disable
    // the button and label it "Owned".
    row.RefreshButton(p.coins, p.premium, c->GetPrice(), c->GetPremiumCost(), false);
}

void ShopItemList::Buy(ConsumableType type) {
    const Consumable* c = ConsumableDatabase::GetConsumablePrototype(type);
    if (!c) return;
    StorePurchase purchase{c->GetConsumableName(), c->GetPrice(), c->GetPremiumCost()};
    // Counted here rather than through PlayerData::Add, which would write the file twice.
    purchase.Buy([type](PlayerData& p) { p.consumables[type] += 1; });
    Refresh();
}

}  // namespace qmx
