// The store scene from the game's own content: price colours and button guards, purchases
// (debit, record, save, "currency_spent"), ownership, accessory keys, the advert credit, a
// purchase that cannot be saved, and closing over the loadout or over another state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <tuple>

#include "../platform/ui/UIFixture.h"
#include "../profile/TempDataDir.h"
#include "character/Character.h"
#include "character/CharacterAccessories.h"
#include "character/CharacterDatabase.h"
#include "flow/GameManager.h"
#include "flow/LoadoutState.h"
#include "platform/core/Analytics.h"
#include "platform/core/Log.h"
#include "platform/data/AssetPacks.h"
#include "platform/data/Template.h"
#include "platform/services/Advertisement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "track/ConsumableDatabase.h"
#include "track/ThemeDatabase.h"
#include "ui/store/ShopItemListItem.h"
#include "ui/store/ShopLists.h"
#include "ui/store/ShopUI.h"

namespace qmx::test {

class StoreTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        Log::SetEchoToStderr(false);
        m_SavedContent = Application::contentPath;
        Application::contentPath = QMX_TEST_CONTENT_DIR;
        Application::platform = "Linux";
        ResetCatalogs();
        TemplateLibrary::Get().SetSearchRoot(std::string(QMX_TEST_CONTENT_DIR) + "/templates");
        SceneFiles::Install(*engine, std::string(QMX_TEST_CONTENT_DIR) + "/scenes");
        Analytics::SetFile(data.File("analytics.jsonl"));
        PlayerData::Create();  // as the game's start does
    }
    void TearDown() override {
        UITest::TearDown();
        Advertisement::Reset();
        Analytics::Close();
        ResetCatalogs();
        Application::contentPath = m_SavedContent;
        Log::SetEchoToStderr(true);
    }
    static void ResetCatalogs() {
        AssetPacks::Reset();
        CharacterDatabase::Reset();
        ThemeDatabase::Reset();
        ConsumableDatabase::Reset();
        TemplateLibrary::Get().Clear();
    }
    // Saves the profile as it is (the store reloads it from the file), opens the store and
    // waits for the catalogs.
    ShopUI* OpenStore() {
        PlayerData::Get().Save();
        engine->LoadScene("Qmx_Store", LoadSceneMode::Additive);
        Frames(2);  // the load completes at the frame's end; the store starts in the next
        for (int i = 0; i < 300 && !(CharacterDatabase::loaded() && ThemeDatabase::loaded()); ++i)
            Frames(1);
        EXPECT_TRUE(CharacterDatabase::loaded() && ThemeDatabase::loaded());
        shop = engine->FindObjectOfType<ShopUI>();
        EXPECT_NE(shop, nullptr);
        return shop;
    }
    static ShopItemListItem* Row(ShopList* list, const std::string& name) {
        for (Entity* row : list->Rows())
            if (auto* item = row->GetComponent<ShopItemListItem>())
                if (item->nameText && item->nameText->text == name) return item;
        return nullptr;
    }
    static bool PremiumShown(ShopItemListItem* row) {
        return row->premiumText->GetEntity()->Parent()->ActiveSelf();
    }
    std::vector<std::string> SpentEvents() {
        Analytics::Close();
        std::ifstream in(data.File("analytics.jsonl"));
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);)
            if (l.find("currency_spent") != std::string::npos) out.push_back(l);
        Analytics::SetFile(data.File("analytics.jsonl"));
        return out;
    }
    static PlayerData& Profile() { return PlayerData::Get(); }

    TempDataDir data;
    // Cases open a list through a pointer to ShopUI's member: call it with std::invoke. GCC
    // 12's vptr check misreads `(shop->*open)()` for a member of the fixture's base and reports
    // undefined behaviour the code does not have (clang's sanitizers and plain builds agree).
    ShopUI* shop = nullptr;

private:
    std::string m_SavedContent;
};

// The store reads the profile from its file: what another screen changed and did not save is
// gone. It reports "store_opened" once and opens on the power-up list.
TEST_F(StoreTest, OpeningReadsTheProfileFromItsFileAndShowsThePowerUps) {
    Profile().coins = 300;
    OpenStore();  // saved at 300
    shop->CloseScene();
    Frames(3);
    Profile().coins = 99999;  // not saved
    Profile().characters.push_back("Trixie");
    engine->LoadScene("Qmx_Store", LoadSceneMode::Additive);
    Frames(3);
    shop = engine->FindObjectOfType<ShopUI>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(Profile().coins, 300);
    EXPECT_EQ(Profile().characters, std::vector<std::string>{"Redmond"});
    EXPECT_EQ(engine->Find("Fruit")->FindChild("Amount")->GetComponent<Text>()->text, "300");
    EXPECT_EQ(shop->OpenList(), static_cast<ShopList*>(shop->itemList.Get()));
    EXPECT_NE(Row(shop->OpenList(), "Magnet"), nullptr);
    Analytics::Close();
    std::ifstream in(data.File("analytics.jsonl"));
    size_t opened = 0;
    for (std::string l; std::getline(in, l);) {
        if (l.find("store_opened") == std::string::npos) continue;
        EXPECT_EQ(l, R"({"event": "store_opened", "params": {"type": "soft"}})");
        ++opened;
    }
    EXPECT_EQ(opened, 2u) << "once per opening";
}

// On a phone held upright the accessories' list is longer than its view: a drag (even one
// that starts on a row's button) and the wheel scroll it, buying nothing, and at the end the
// last row lies inside the view and the screen.
TEST_F(StoreTest, APhonesLongListScrollsByDragAndWheelAndStaysOnTheScreen) {
    Screen::width = 390;
    Screen::height = 844;
    Profile().coins = 100000;
    OpenStore();
    shop->OpenAccessoriesList();
    Frames(2);
    auto* view = shop->OpenList()->GetEntity()->GetComponent<ScrollRect>();
    ASSERT_NE(view, nullptr);
    ASSERT_GT(view->MaxOffset(), 0.0f) << "longer than the view";
    const UIRect box = shop->OpenList()->GetEntity()->GetComponent<RectTransform>()->ScreenRect();
    ShopItemListItem* first = nullptr;  // the first accessory, under its header
    for (Entity* row : shop->OpenList()->Rows())
        if ((first = row->GetComponent<ShopItemListItem>())) break;
    ASSERT_NE(first, nullptr);
    glm::vec2 from =
        first->buyButton->GetEntity()->GetComponent<RectTransform>()->ScreenRect().Center();
    ui.PointerDown(from);
    Frames(1);
    for (int i = 1; i <= 4; ++i) {
        ui.PointerMove(from - glm::vec2(0.0f, 40.0f * i));
        Frames(1);
    }
    ui.PointerUp(from - glm::vec2(0.0f, 160.0f));
    Frames(1);
    EXPECT_GT(view->Offset(), 0.0f) << "the drag scrolled";
    EXPECT_EQ(Profile().coins, 100000) << "and bought nothing";
    ui.Scroll(box.Center(), -100.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(view->Offset(), view->MaxOffset());
    Entity* last = shop->OpenList()->Rows().back();
    const UIRect r = last->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_GE(r.min.y, box.min.y - 1.0f);
    EXPECT_LE(r.max.y, box.max.y + 1.0f);
    EXPECT_GE(box.min.x, 0.0f);
    EXPECT_LE(box.max.x, 390.0f);
    EXPECT_LE(box.max.y, 844.0f);
}

TEST_F(StoreTest, ExtraLifePricesTurnRedAndTheButtonOffUntilBothBalancesSuffice) {
    struct Case {
        int coins, premium;
        bool priceRed, premiumRed, buyable;
    };
    const Case cases[] = {
        {740, 10, true, false, false}, {750, 4, false, true, false}, {750, 5, false, false, true}};
    OpenStore();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.coins) + " fruit, " + std::to_string(c.premium) + " premium");
        Profile().coins = c.coins;
        Profile().premium = c.premium;
        shop->OpenItemList();  // rows are built from the profile as it is now
        ShopItemListItem* life = Row(shop->OpenList(), "Life");
        ASSERT_NE(life, nullptr);
        EXPECT_EQ(life->pricetext->text, "750");
        EXPECT_EQ(life->premiumText->text, "5");
        EXPECT_EQ(life->pricetext->color,
                  c.priceRed ? ShopItemListItem::k_Red : ShopItemListItem::k_Black);
        EXPECT_EQ(life->premiumText->color,
                  c.premiumRed ? ShopItemListItem::k_Red : ShopItemListItem::k_Black);
        EXPECT_EQ(life->buyButton->interactable, c.buyable);
    }
    // The last case buys: both balances to 0, one life in stock, saved, soft then hard.
    Row(shop->OpenList(), "Life")->buyButton->Click();
    EXPECT_EQ(Profile().coins, 0);
    EXPECT_EQ(Profile().premium, 0);
    EXPECT_EQ(Profile().consumables.Count(ConsumableType::EXTRALIFE), 1);
    EXPECT_EQ(Row(shop->OpenList(), "Life")->countText->text, "1");
    EXPECT_FALSE(Row(shop->OpenList(), "Life")->buyButton->interactable)
        << "nothing left to pay with";
    std::vector<std::string> spent = SpentEvents();
    ASSERT_EQ(spent.size(), 2u);
    EXPECT_EQ(
        spent[0],
        R"({"event": "currency_spent", "params": {"item_name": "Life", "amount": 750, "type": "soft", "new_balance": 0}})");
    EXPECT_EQ(
        spent[1],
        R"({"event": "currency_spent", "params": {"item_name": "Life", "amount": 5, "type": "hard", "new_balance": 0}})");
    PlayerData::Reload();
    EXPECT_EQ(Profile().consumables.Count(ConsumableType::EXTRALIFE), 1)
        << "the purchase was saved";
    EXPECT_EQ(Profile().coins, 0);
}

TEST_F(StoreTest, AnItemWithoutPremiumPriceHidesThatGroupAndReportsOnlyFruit) {
    Profile().coins = 1000;
    OpenStore();
    ShopItemListItem* magnet = Row(shop->OpenList(), "Magnet");
    ASSERT_NE(magnet, nullptr);
    EXPECT_FALSE(PremiumShown(magnet));
    EXPECT_TRUE(PremiumShown(Row(shop->OpenList(), "Life")));
    magnet->buyButton->Click();
    magnet->buyButton->Click();  // power-ups can always be bought again
    EXPECT_EQ(Profile().coins, 500);
    EXPECT_EQ(Profile().consumables.Count(ConsumableType::COIN_MAG), 2);
    std::vector<std::string> spent = SpentEvents();
    ASSERT_EQ(spent.size(), 2u);
    for (const std::string& line : spent)
        EXPECT_NE(line.find(R"("type": "soft")"), std::string::npos);
}

// A row's picture keeps its colours (a character's portrait, an accessory's icon) while a
// power-up's shape is drawn in the row's ink: the pictures were drawn darkened by that ink.
TEST_F(StoreTest, PicturesKeepTheirColoursAndShapesTakeTheInk) {
    OpenStore();
    ShopItemListItem* magnet = Row(shop->OpenList(), "Magnet");
    ASSERT_NE(magnet, nullptr);
    const glm::vec4 ink = magnet->icon->color;
    EXPECT_EQ(magnet->icon->sprite.rfind("shape:", 0), 0u);
    EXPECT_LT(ink.r + ink.g + ink.b, 1.5f) << "the template's ink is dark";
    struct Case {
        void (ShopUI::*open)();
        const char* name;
        const char* sprite;
    };
    for (Case c : {Case{&ShopUI::OpenCharacterList, "Trixie", "sprites/portraits/trixie.png"},
                   Case{&ShopUI::OpenAccessoriesList, "Party Hat", nullptr}}) {
        SCOPED_TRACE(c.name);
        std::invoke(c.open, *shop);
        Frames(1);
        ShopItemListItem* row = Row(shop->OpenList(), c.name);
        ASSERT_NE(row, nullptr);
        if (c.sprite) {
            EXPECT_EQ(row->icon->sprite, c.sprite);
        }
        EXPECT_NE(row->icon->sprite.rfind("shape:", 0), 0u) << "a picture";
        EXPECT_EQ(row->icon->color, glm::vec4(1.0f));
    }
    shop->OpenItemList();  // rows built again from the template take the ink again
    Frames(1);
    EXPECT_EQ(Row(shop->OpenList(), "Magnet")->icon->color, ink);
}

// The tabs say which list the rows belong to: pressing one opens its list and draws that tab
// alone at full colour, the others muted.
TEST_F(StoreTest, OnlyTheOpenListsTabIsLit) {
    OpenStore();
    ShopList* lists[] = {shop->itemList.Get(), shop->characterList.Get(), shop->themeList.Get(),
                         shop->accessoriesList.Get()};
    for (ShopList* list : lists) {
        ASSERT_NE(list, nullptr);
        ASSERT_NE(list->tab.Get(), nullptr) << list->GetEntity()->name;
    }
    ShopList* order[] = {lists[0], lists[2], lists[1], lists[3], lists[0]};
    for (ShopList* open : order) {
        SCOPED_TRACE(open->GetEntity()->name);
        if (open != shop->OpenList()) open->tab->Click();
        Frames(10);  // past the tint's fade
        EXPECT_EQ(shop->OpenList(), open);
        for (ShopList* list : lists) {
            const glm::vec4 drawn = list->tab->TargetGraphic()->stateTint;
            const glm::vec4 want = list == open ? glm::vec4(1.0f) : ShopList::k_ShutTabTint;
            EXPECT_NEAR(drawn.r, want.r, 0.02f) << list->GetEntity()->name;
            EXPECT_NEAR(drawn.b, want.b, 0.02f) << list->GetEntity()->name;
        }
    }
}

TEST_F(StoreTest, OwnedReadsOwnedOnADisabledButtonWhateverTheBalances) {
    OpenStore();
    for (int coins : {0, 100000}) {
        SCOPED_TRACE(coins);
        Profile().coins = coins;
        Profile().premium = coins;
        shop->OpenThemeList();
        ShopItemListItem* day = Row(shop->OpenList(), "Day");  // every profile owns it
        ASSERT_NE(day, nullptr);
        EXPECT_FALSE(day->buyButton->interactable);
        EXPECT_EQ(day->ButtonLabel(), "Owned");
        EXPECT_EQ(day->buyButton->GetEntity()->GetComponent<UIImage>()->color,
                  day->disabledButtonSprite.color);
        ShopItemListItem* dusk = Row(shop->OpenList(), "Dusk");
        ASSERT_NE(dusk, nullptr);
        EXPECT_EQ(dusk->ButtonLabel(), "Buy");
        EXPECT_EQ(dusk->buyButton->interactable, coins > 0);
    }
    // Buying rebuilds the list: the new theme reads "Owned" at once, and is recorded.
    Row(shop->OpenList(), "Dusk")->buyButton->Click();
    Frames(1);
    EXPECT_EQ(Row(shop->OpenList(), "Dusk")->ButtonLabel(), "Owned");
    EXPECT_EQ(Profile().themes, (std::vector<std::string>{"Day", "Dusk"}));
    EXPECT_EQ(Profile().coins, 100000 - 2000);
    EXPECT_EQ(Profile().premium, 100000 - 5);
}

TEST_F(StoreTest, AccessoriesAreOwnedUnderTheCharactersNameAndFollowTheirHeader) {
    Profile().coins = 5000;
    Profile().characterAccessories = {"Somebody:Party Hat"};  // same accessory, other character
    OpenStore();
    shop->OpenAccessoriesList();
    // Expected from the catalogue: per character with accessories, its header (the
    // character's name, no row component) then its accessories in array order.
    std::vector<std::string> expected;
    size_t accessoryRows = 0;
    for (const CharacterDatabase::Entry& e : CharacterDatabase::dictionary()) {
        if (!e.character || e.character->accessories.empty()) continue;
        expected.push_back("header " + e.character->characterName);
        for (const Ref<CharacterAccessories>& a : e.character->accessories) {
            expected.push_back(a->accessoryName);
            ++accessoryRows;
        }
    }
    ASSERT_GE(expected.size(), 4u) << "the shipped characters wear accessories";
    std::vector<std::string> shown;
    for (Entity* row : shop->OpenList()->Rows()) {
        auto* item = row->GetComponent<ShopItemListItem>();
        shown.push_back(item ? item->nameText->text
                             : "header " + row->GetComponentInChildren<Text>()->text);
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(shop->OpenList()->RefreshCallbackCount(), accessoryRows) << "none for the headers";
    ShopItemListItem* hat = Row(shop->OpenList(), "Party Hat");
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat->ButtonLabel(), "Buy");
    hat->buyButton->Click();
    EXPECT_EQ(Profile().characterAccessories,
              (std::vector<std::string>{"Somebody:Party Hat", "Redmond:Party Hat"}));
    EXPECT_EQ(hat->ButtonLabel(), "Owned") << "the list refreshes its rows";
    std::vector<std::string> spent = SpentEvents();
    ASSERT_EQ(spent.size(), 1u);
    EXPECT_NE(spent[0].find(R"("item_name": "Redmond:Party Hat")"), std::string::npos);
}

// "Free fruit" through the advert service: only a watched advert pays (and is saved); no
// ready advert leaves the button off and a press without effect. The credit refreshes no row:
// a row off for lack of fruit stays off until its list is opened again.
TEST_F(StoreTest, FreeFruitPaysAWatchedAdvertAndLeavesDisabledRowsUntilTheListIsReopened) {
    struct Case {
        Advertisement::Mode mode;
        bool ready;
        int32_t coinsAfter;
    };
    const Case cases[] = {{Advertisement::Mode::Unavailable, false, 700},
                          {Advertisement::Mode::Skipped, true, 700},
                          {Advertisement::Mode::Failed, true, 700},
                          {Advertisement::Mode::Finished, true, 800}};
    Profile().coins = 700;
    Profile().premium = 10;
    OpenStore();
    Button* freeFruit = engine->Find("Free fruit")->GetComponent<Button>();
    ShopItemListItem* life = Row(shop->OpenList(), "Life");
    ASSERT_FALSE(life->buyButton->interactable);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Advertisement::Reset(c.mode);
        Frames(1);  // the store reads the service every frame
        EXPECT_EQ(freeFruit->interactable, c.ready) << "the not-ready look while none is ready";
        freeFruit->Click();
        Advertisement::Tick(1.0f / 30.0f);  // a decided advert answers in the next frame
        EXPECT_FALSE(Advertisement::isShowing());
        EXPECT_EQ(Profile().coins, c.coinsAfter);
    }
    Advertisement::Reset();
    shop->OpenList()->Refresh();
    EXPECT_FALSE(life->buyButton->interactable) << "a refresh never gives a button back";
    EXPECT_EQ(life->pricetext->color, ShopItemListItem::k_Black);
    shop->OpenItemList();
    EXPECT_TRUE(Row(shop->OpenList(), "Life")->buyButton->interactable);
    PlayerData::Reload();
    EXPECT_EQ(Profile().coins, 800) << "the credit was saved";
}

// A balance near the top stops there: the advert's credit never wraps round to negative.
TEST_F(StoreTest, FreeFruitStopsAtTheLargestBalance) {
    const int32_t top = std::numeric_limits<int32_t>::max();
    const int32_t cases[][2] = {
        {top - 47, top}, {top, top}, {top - 100, top}, {top - 101, top - 1}};
    OpenStore();
    Button* freeFruit = engine->Find("Free fruit")->GetComponent<Button>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        Profile().coins = c[0];
        Advertisement::Reset(Advertisement::Mode::Finished);
        Frames(1);
        freeFruit->Click();
        Advertisement::Tick(1.0f / 30.0f);
        EXPECT_EQ(Profile().coins, c[1]);
    }
    Advertisement::Reset();
    PlayerData::Reload();
    EXPECT_EQ(Profile().coins, top - 1) << "the saved balance";
}

// A purchase that cannot be written is undone: what the profile holds in memory and what the
// store shows are what the file still has, the failed save is the one error in the log, and
// no spending is reported. Both kinds of list: one refreshes its rows, one rebuilds them.
TEST_F(StoreTest, APurchaseThatCannotBeSavedLeavesTheProfileAsTheFileHasIt) {
    struct Case {
        const char* row;
        void (ShopUI::*open)();
    };
    const Case cases[] = {{"Life", &ShopUI::OpenItemList}, {"Trixie", &ShopUI::OpenCharacterList}};
    Profile().coins = 5000;
    Profile().premium = 10;
    OpenStore();
    const std::string saveFile = Profile().saveFile;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        std::invoke(c.open, *shop);
        ShopItemListItem* row = Row(shop->OpenList(), c.row);
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(row->buyButton->interactable);
        LogCapture log;
        Profile().saveFile = data.File("missing-folder/save.bin");  // cannot be written
        row->buyButton->Click();
        Frames(1);
        size_t errors = 0;
        for (const LogCapture::Line& l : log.Lines()) errors += l.level == LogLevel::Error;
        EXPECT_EQ(errors, 1u) << "the failed save, once";
        EXPECT_TRUE(
            log.Contains(LogLevel::Warning, "\"" + std::string(c.row) + "\" was not bought"));
        EXPECT_TRUE(SpentEvents().empty()) << "nothing was spent";
        EXPECT_EQ(engine->Find("Fruit")->FindChild("Amount")->GetComponent<Text>()->text, "5,000");
        EXPECT_EQ(engine->Find("Premium")->FindChild("Amount")->GetComponent<Text>()->text, "10");
        ShopItemListItem* after = Row(shop->OpenList(), c.row);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->ButtonLabel(), "Buy");
        // Memory against the file: reading it back changes nothing.
        Profile().saveFile = saveFile;
        const int32_t coins = Profile().coins, premium = Profile().premium;
        const int32_t lives = Profile().consumables.Count(ConsumableType::EXTRALIFE);
        const std::vector<std::string> characters = Profile().characters;
        PlayerData::Reload();
        EXPECT_EQ(std::make_tuple(coins, premium, lives, characters),
                  std::make_tuple(Profile().coins, Profile().premium,
                                  Profile().consumables.Count(ConsumableType::EXTRALIFE),
                                  Profile().characters));
        EXPECT_EQ(coins, 5000);
        EXPECT_EQ(lives, 0);
        EXPECT_EQ(characters, std::vector<std::string>{"Redmond"});
    }
}

// The loadout on top is refreshed when the store closes (its power-up card shows the stock
// just bought); any other top state is left alone.
TEST_F(StoreTest, ClosingRefreshesTheLoadoutOnlyWhenItIsOnTop) {
    for (bool loadoutOnTop : {true, false}) {
        SCOPED_TRACE(loadoutOnTop ? "loadout on top" : "another state on top");
        Profile().coins = 1000;
        Entity* screenRoot = scene->CreateEntity("LoadoutScreen");
        Entity* panel = scene->CreateEntity("Panel", screenRoot);
        Entity* run = scene->CreateEntity("Run", panel);
        run->AddComponent<Button>();
        run->AddComponent<Text>();
        Entity* powerupCard = scene->CreateEntity("PowerupCard", screenRoot);
        Text* powerupName = scene->CreateEntity("PowerupName", powerupCard)->AddComponent<Text>();
        Entity* states = scene->CreateEntity("States");
        states->SetActive(false);
        auto* loadout = states->AddComponent<LoadoutState>();
        loadout->screen.root = screenRoot;
        loadout->powerupSelect = powerupCard;
        loadout->powerupName = powerupName;
        struct Other : AState {
            void Enter(AState*) override {}
            void Exit(AState*) override {}
            void Tick() override {}
            std::string GetName() const override { return "GameOver"; }
        };
        auto* other = states->AddComponent<Other>();
        auto* manager = states->AddComponent<GameManager>();
        manager->states = {loadout, other};
        states->SetActive(true);
        if (!loadoutOnTop) manager->SwitchState("GameOver");
        OpenStore();
        // As the loadout showed it before the purchase: no stock, no card.
        powerupCard->SetActive(false);
        powerupName->text = "unchanged";
        Row(shop->OpenList(), "Magnet")->buyButton->Click();
        ASSERT_GT(Profile().consumables.Count(ConsumableType::COIN_MAG), 0);
        shop->CloseScene();
        EXPECT_EQ(powerupCard->ActiveSelf(), loadoutOnTop);
        // Refilled with nothing chosen yet: the card names no power-up.
        EXPECT_EQ(powerupName->text, loadoutOnTop ? "None" : "unchanged");
        Frames(3);
        EXPECT_EQ(engine->FindScene("Qmx_Store"), nullptr) << "the store always unloads";
        engine->Destroy(states);
        engine->Destroy(screenRoot);
        Frames(1);
    }
}

}  // namespace qmx::test
