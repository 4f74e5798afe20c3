#pragma once
// The store's four lists. Each walks its source in order, skips what the catalogs lack, and
// after a purchase either refreshes its rows (power-ups, accessories) or rebuilds them
// (characters, themes). Power-ups are counted and can always be bought again; characters,
// themes and accessories show "Owned" on a disabled button once the profile holds them.
#include <array>
#include <string>

#include "profile/ConsumableType.h"
#include "ui/store/ShopList.h"

namespace qmx {

class Character;
class CharacterAccessories;
class ShopItemListItem;
struct ThemeData;

class ShopItemList : public ShopList {
    QMX_COMPONENT(ShopItemList)
    // Every value of the power-up type enumeration, in numeric order.
    static const std::array<ConsumableType, 6> s_ConsumablesTypes;

    static void DeclareSettings(Settings<ShopItemList>& s) { DeclareList(s); }
    void Populate() override;
    void RefreshButton(ShopItemListItem& row, ConsumableType type);
    void Buy(ConsumableType type);
};

class ShopCharacterList : public ShopList {
    QMX_COMPONENT(ShopCharacterList)
    static void DeclareSettings(Settings<ShopCharacterList>& s) { DeclareList(s); }
    void Populate() override;
    void RefreshButton(ShopItemListItem& row, const Character& c);
    void Buy(const Character& c);
};

class ShopThemeList : public ShopList {
    QMX_COMPONENT(ShopThemeList)
    static void DeclareSettings(Settings<ShopThemeList>& s) { DeclareList(s); }
    void Populate() override;
    void RefreshButton(ShopItemListItem& row, const ThemeData& t);
    void Buy(const ThemeData& t);
};

class ShopAccessoriesList : public ShopList {
    QMX_COMPONENT(ShopAccessoriesList)
    // Placed ahead of each character's accessories; its first text shows the character's name.
    TemplateRef headerTemplate;

    static void DeclareSettings(Settings<ShopAccessoriesList>& s) {
        DeclareList(s);
        s.Field("headerTemplate", &ShopAccessoriesList::headerTemplate);
    }
    // What the profile records an accessory under: the character's name, ":", the accessory's.
    static std::string Key(const Character& c, const CharacterAccessories& a);
    void Populate() override;
    void RefreshButton(ShopItemListItem& row, const std::string& key,
                       const CharacterAccessories& a);
    void Buy(const std::string& key, const CharacterAccessories& a);
};

}  // namespace qmx
