/*
 * Turns the store's button events into list switches, scene changes and the rewarded advert. The
 * scene's controls reach it by method name, and the four list methods share one switch, which
 * shuts the list remembered in `m_OpenList` before opening and remembering the next. Balances are
 * read from the shared profile every frame, so a purchase or an advert's credit shows up without
 * calling back into this class.
 */
#include "ui/store/ShopUI.h"

#include "flow/GameManager.h"
#include "flow/LoadoutState.h"
#include "platform/core/Digits.h"
#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/Saturate.h"
#include "platform/host/AppHooks.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"
#include "profile/PlayerData.h"
#include "services/GameAnalytics.h"
#include "track/AssetPackDatabaseHandler.h"
#include "track/ConsumableDatabase.h"
#include "ui/store/ShopLists.h"

namespace qmx {

QMX_REGISTER_COMPONENT(ShopUI)

namespace {
const AppHooks::Registrar s_Methods([] {
    UIMethods::Register<ShopUI>("ShopUI.OpenItemList",
                                [](ShopUI& s, const UIValue&) { s.OpenItemList(); });
    UIMethods::Register<ShopUI>("ShopUI.OpenCharacterList",
                                [](ShopUI& s, const UIValue&) { s.OpenCharacterList(); });
    UIMethods::Register<ShopUI>("ShopUI.OpenThemeList",
                                [](ShopUI& s, const UIValue&) { s.OpenThemeList(); });
    UIMethods::Register<ShopUI>("ShopUI.OpenAccessoriesList",
                                [](ShopUI& s, const UIValue&) { s.OpenAccessoriesList(); });
    UIMethods::Register<ShopUI>("ShopUI.CloseScene",
                                [](ShopUI& s, const UIValue&) { s.CloseScene(); });
    UIMethods::Register<ShopUI>("ShopUI.ShowRewardedAd",
                                [](ShopUI& s, const UIValue&) { s.ShowRewardedAd(); });
    UIMethods::Register<ShopUI>("ShopUI.LoadScene",
                                [](ShopUI& s, const UIValue& v) { s.LoadScene(v.s); });
});

// Asked both for the button's look and again on the press, since an advert can stop being ready
// between the two.
bool RewardedAdvertReady() {
    return Advertisement::IsReady(ShopUI::k_AdvertPlacement) && !Advertisement::isShowing();
}
}  // namespace

void ShopUI::DeclareSettings(Settings<ShopUI>& s) {
    s.Field("consumableDatabase", &ShopUI::consumableDatabase)
        .Field("itemList", &ShopUI::itemList)
        .Field("characterList", &ShopUI::characterList)
        .Field("accessoriesList", &ShopUI::accessoriesList)
        .Field("themeList", &ShopUI::themeList)
        .Field("coinCounter", &ShopUI::coinCounter)
        .Field("premiumCounter", &ShopUI::premiumCounter)
        .Field("freeFruitButton", &ShopUI::freeFruitButton);
}

void ShopUI::Start() {
    // What another screen changed without saving is replaced by the file's contents.
    PlayerData::Reload();
    // The catalogs start loading before a list opens, because rows are built from what the
    // catalogs hold at that moment.
    if (ConsumableDatabase* db = consumableDatabase.Get()) db->Load();
    AssetPackDatabaseHandler::Load();
    GameAnalytics::StoreOpened("soft");
    // The item list is left out because it opens just below; closing the others also mutes their
    // tabs.
    for (ShopList* list : std::initializer_list<ShopList*>{characterList.Get(),
                                                           accessoriesList.Get(), themeList.Get()})
        if (list) list->Close();
    m_OpenList = itemList.Get();
    if (ShopItemList* list = itemList.Get()) list->Open();
}

void ShopUI::Update() {
    const PlayerData& p = PlayerData::Get();
    if (Text* t = coinCounter.Get()) t->text = GroupedDigits(p.coins);
    if (Text* t = premiumCounter.Get()) t->text = GroupedDigits(p.premium);
    if (Entity* e = freeFruitButton.Get())
        if (Button* b = e->GetComponent<Button>()) b->interactable = RewardedAdvertReady();
}

// Closing comes first so that choosing the list already open works: it is shut, then opened with
// fresh rows, which also picks up a catalog that has finished loading since. In the other order it
// would end up shut. A null `list` leaves nothing open.
void ShopUI::Switch(ShopList* list) {
    if (ShopList* open = m_OpenList.Get()) open->Close();
    m_OpenList = list;
    if (list) list->Open();
}

void ShopUI::OpenItemList() {
    Switch(itemList.Get());
}
void ShopUI::OpenCharacterList() {
    Switch(characterList.Get());
}
void ShopUI::OpenThemeList() {
    Switch(themeList.Get());
}
void ShopUI::OpenAccessoriesList() {
    Switch(accessoriesList.Get());
}

void ShopUI::LoadScene(const std::string& name) {
    Engine::Current().LoadScene(name);
}

void ShopUI::CloseScene() {
    Engine::Current().UnloadSceneAsync(k_SceneName);
    GameManager* manager = GameManager::instance();
    // The cast gives null for any other kind of state, so only a loadout on top is refreshed.
    if (auto* loadout = manager ? dynamic_cast<LoadoutState*>(manager->topState()) : nullptr)
        loadout->Refresh();
}

void ShopUI::ShowRewardedAd() {
    if (!RewardedAdvertReady()) return;  // not ready: no effect, no message
    // The callback captures nothing and calls a static method, so it does not depend on this
    // component still existing when the advert ends.
    Advertisement::Show(k_AdvertPlacement, {[](ShowResult r) { HandleShowResult(r); }});
}

void ShopUI::HandleShowResult(ShowResult result) {
    switch (result) {
        case ShowResult::Finished: {
            Log::Info("The ad was successfully shown.");
            PlayerData& p = PlayerData::Get();
            // A plain int32 sum would overflow once the balance passed 2,147,483,547, which is the
            // type's maximum less the reward of 100.
            p.coins = SaturatingAdd(p.coins, k_AdvertReward);
            p.Save();
            break;
        }
        case ShowResult::Skipped:
            Log::Info("The ad was skipped before reaching the end.");
            break;
        case ShowResult::Failed:
            Log::Error("The ad failed to be shown.");
            break;
    }
}

}  // namespace qmx
