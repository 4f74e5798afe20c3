#pragma once
// The store scene's controller. When the scene starts it reloads the profile from its file
// (what was chosen on the loadout since the last save is replaced by the saved choice), makes
// sure the catalogs are loaded or loading, reports "store_opened" and opens the power-up
// list. Every frame it shows both balances. "Close" unloads the scene and refreshes the
// loadout when that is the state on top; over any other state it only unloads.
#include <string>

#include "platform/core/Ref.h"
#include "platform/data/ComponentType.h"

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
    // How a rewarded advert ended (the advert service's codes).
    enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

    Ref<ConsumableDatabase> consumableDatabase;
    Ref<ShopItemList> itemList;
    Ref<ShopCharacterList> characterList;
    Ref<ShopAccessoriesList> accessoriesList;
    Ref<ShopThemeList> themeList;
    Ref<Text> coinCounter;
    Ref<Text> premiumCounter;
    // "Free fruit": interactable only while a rewarded advert is ready.
    Ref<Entity> freeFruitButton;

    static void DeclareSettings(Settings<ShopUI>& s);

    void OpenItemList();
    void OpenCharacterList();
    void OpenThemeList();
    void OpenAccessoriesList();
    void LoadScene(const std::string& name);
    void CloseScene();
    void ShowRewardedAd();
    void HandleShowResult(ShowResult result);

    ShopList* OpenList() const { return m_OpenList.Get(); }

protected:
    void Start() override;
    void Update() override;

private:
    void Switch(ShopList* list);
    Ref<ShopList> m_OpenList;
};

}  // namespace qmx
