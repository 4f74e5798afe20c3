#pragma once
// The store scene's controller. When the scene starts it reloads the profile from its file
// (what was chosen on the loadout since the last save is replaced by the saved choice), makes
// sure the catalogs are loaded or loading, reports "store_opened" and opens the power-up
// list. Every frame it shows both balances. "Free fruit" shows the rewarded advert when one
// is ready (+100 fruit when watched to the end; the rows are not refreshed by the credit). "Close"
// unloads the scene and refreshes the loadout when that is the state on top; over any other state
// it only unloads.
#include <string>

#include "platform/core/Ref.h"
#include "platform/data/ComponentType.h"
#include "platform/services/Advertisement.h"

namespace qmx {

class ConsumableDatabase;
class ShopAccessoriesList;
class ShopCharacterList;
class ShopItemList;
class ShopList;
class ShopThemeList;
class Text;

class ShopUI : public Component {
    QMX_COMPONENT(ShopUI)
    static constexpr const char* k_SceneName = "Qmx_Store";
    static constexpr int32_t k_AdvertReward = 100;
    static constexpr const char* k_AdvertPlacement = "rewardedVideo";

    Ref<ConsumableDatabase> consumableDatabase;
    Ref<ShopItemList> itemList;
    Ref<ShopCharacterList> characterList;
    Ref<ShopAccessoriesList> accessoriesList;
    Ref<ShopThemeList> themeList;
    Ref<Text> coinCounter;
    Ref<Text> premiumCounter;
    // "Free fruit": interactable only while a rewarded advert is ready and none is showing
    // (the button's disabled look is the "not ready" look).
    Ref<Entity> freeFruitButton;

    static void DeclareSettings(Settings<ShopUI>& s);

    void OpenItemList();
    void OpenCharacterList();
    void OpenThemeList();
    void OpenAccessoriesList();
    void LoadScene(const std::string& name);
    void CloseScene();
    void ShowRewardedAd();
    // Credits a finished advert (saved); a skipped or failed one gives nothing. Also reached
    // when the store closed while its advert showed: the fruit is the player's either way.
    static void HandleShowResult(ShowResult result);

    ShopList* OpenList() const { return m_OpenList.Get(); }

protected:
    void Start() override;
    void Update() override;

private:
    void Switch(ShopList* list);
    Ref<ShopList> m_OpenList;
};

}  // namespace qmx
