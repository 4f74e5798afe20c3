/*
 * Fills the store's theme list from the theme database and sells its entries. A click on a row
 * goes to Buy, which changes the profile through StorePurchase and then comes back to Populate for
 * fresh rows.
 */
#include <algorithm>

#include "profile/PlayerData.h"
#include "track/ThemeData.h"
#include "track/ThemeDatabase.h"
#include "ui/store/ShopItemListItem.h"
#include "ui/store/ShopLists.h"
#include "ui/store/StorePurchase.h"

namespace qmx {

QMX_REGISTER_COMPONENT(ShopThemeList)

void ShopThemeList::Populate() {
    ClearRows();
    for (const ThemeDatabase::Entry& e : ThemeDatabase::dictionnary()) {
        const ThemeData* t = e.theme;
        if (!t) continue;
        ShopEntry entry{t->themeName, t->themeIcon, t->cost, t->premiumCost};
        AddRow(
            entry, [this, t] { Buy(*t); },
            [this, t](ShopItemListItem& row) { RefreshButton(row, *t); });
    }
}

void ShopThemeList::RefreshButton(ShopItemListItem& row, const ThemeData& t) {
    const PlayerData& p = PlayerData::Get();
    // Ownership is matched by theme name, the same string Buy hands to AddTheme.
    bool owned = std::find(p.themes.begin(), p.themes.end(), t.themeName) != p.themes.end();
    row.RefreshButton(p.coins, p.premium, t.cost, t.premiumCost, owned);
}

void ShopThemeList::Buy(const ThemeData& t) {
    StorePurchase{t.themeName, t.cost, t.premiumCost}.Buy(
        [&t](PlayerData& p) { p.AddTheme(t.themeName); });
    // Runs whether or not the purchase was saved; after a failed save the rows are rebuilt from
    // the restored balances.
    Populate();
}

}  // namespace qmx
