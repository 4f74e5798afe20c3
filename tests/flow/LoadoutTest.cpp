// The loadout over real catalogs and a real track: which selectors show for what the profile
// owns, how accessories, power-ups, characters and themes cycle, the turning preview, what a
// run started from here takes along (the power-up from the stock, the rules), and a profile
// naming a character or theme the catalogs lack.
#include <glm/gtc/quaternion.hpp>
#include <typeinfo>

#include "../character/RunnerFixture.h"
#include "character/Character.h"
#include "character/Consumable.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/LoadoutState.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "run/SeedCode.h"
#include "track/ConsumableDatabase.h"

namespace qmx::test {
namespace {

// JSON for one accessory child, switched off at first so that the model starts bare. The icon is
// made from the id and the label from the name: "cap" and "Cap" give the sprite "cap.png" and the
// text "Cap".
std::string Accessory(const char* id, const char* name) {
    return std::string(R"({"name": ")") + name + R"(", "id": ")" + id +
           R"(", "active": false, "components": [{"type": "CharacterAccessories",
        "accessoryName": ")" +
           name + R"(", "accessoryIcon": ")" + id + R"(.png"}],
        "children": [{"name": "Mesh", "components": [{"type": "MeshRenderer", "mesh": "box"}]}]})";
}

// A character whose accessories are (id, name) pairs, with a mesh of its own.
std::string Dino(const std::string& name, std::vector<std::pair<const char*, const char*>> acc) {
    // The ids are joined with a comma only between them, while each child starts with one because
    // it follows the Body entry. An empty list thus still gives valid JSON: no accessories and
    // just the body.
    std::string ids, children;
    for (auto& [id, n] : acc) {
        ids += std::string(ids.empty() ? "" : ", ") + "\"" + id + "\"";
        children += ", " + Accessory(id, n);
    }
    return R"({"assets": {"character": {"name": ")" + name + R"(", "components": [
        {"type": "Character", "characterName": ")" +
           name + R"(", "accessories": [)" + ids +
           R"(]}], "children": [{"name": "Body", "components": [{"type": "MeshRenderer",
        "mesh": "capsule"}]})" +
           children + "]}}}";
}

class LoadoutTest : public RunnerTest {
protected:
    // The templates and packs are only registered here; Build loads them. Tests change the profile
    // in between. The catalogs offer two characters and two themes but the profile owns one of
    // each, so a selector appears only when a test adds to it.
    void SetUp() override {
        RunnerTest::SetUp();
        GlobalTemplate("Magnet", R"({"layer": 10, "components": [{"type": "CoinMagnet",
            "duration": 2, "icon": "shape:magnet"}]})");
        GlobalTemplate("Shield", R"({"layer": 10, "components": [{"type": "Invincibility",
            "duration": 1, "icon": "shape:shield"}]})");
        StraightSegment("Long", 400, "[]", "[]", false);
        Theme("T", R"([{"length": 100000, "templateList": ["Long"]}])",
              R"(, "themeIcon": "t.png")");
        Theme("U", R"([{"length": 100000, "templateList": ["Long"]}])",
              R"(, "themeIcon": "u.png")");
        Manifest(R"({"packs": ["characters/hero", "characters/other", "themes/T", "themes/U"]})");
        // The order fixes the indices the profile stores: Cap is 0, Bow 1 and Wig 2.
        Pack("characters/hero", Dino("Hero", {{"cap", "Cap"}, {"bow", "Bow"}, {"wig", "Wig"}}));
        Pack("characters/other", Dino("Other", {{"hat", "Hat"}}));
        PlayerData& p = PlayerData::Get();
        p.characters = {"Hero"};
        p.themes = {"T"};
        p.usedCharacter = p.usedTheme = 0;
    }
    void TearDown() override {
        // The time scale is global, so it is put back to 1 here and a test that pauses the game
        // can't slow the next one.
        Time::timeScale = 1.0f;
        RunnerTest::TearDown();
    }

    // Follows a slash-separated path below parent and creates each part that isn't there, so Build
    // can lay out the screen from a list of names. Looking up an unknown path creates it as well.
    Entity* Node(Entity* parent, const std::string& path) {
        Entity* at = parent;
        size_t start = 0;
        while (start <= path.size()) {
            // For "Theme/Icon" the slash is at 5, so the first part is "Theme" and the search goes
            // on from 6. No further slash is found, so "Icon" runs to the end of the string and
            // the loop stops.
            size_t slash = path.find('/', start);
            std::string part =
                path.substr(start, slash == std::string::npos ? slash : slash - start);
            Entity* next = at->FindChild(part);
            at = next ? next : engine->CreateEntity(part, at);
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        return at;
    }
    template <class T>
    T* Add(const std::string& path) {
        Entity* e = Node(screen, path);
        // Takes the component that is already there, so listing a path twice doesn't add a second
        // one.
        T* c = e->GetComponent<T>();
        return c ? c : e->AddComponent<T>();
    }

    // The loadout (with the controls it finds by path), the run screen, and the game manager
    // with the power-up catalog; the catalogs load as the game's start does.
    void Build() {
        AssetPackDatabaseHandler::Load();
        // A failed ASSERT leaves only Build, not the test that called it, so the lines after
        // Build() would still run with the pointers it had not set yet.
        ASSERT_LT(LoadAll(), 200);
        BuildScene();
        RunProfile::selectionOverride.reset();  // runs take the profile's choice

        Entity* stateEntity = engine->CreateEntity("Loadout");
        loadout = stateEntity->AddComponent<LoadoutState>();
        screen = engine->CreateEntity("LoadoutScreen", stateEntity);
        // The screen is off while its controls are added. It becomes visible when the manager
        // enters the loadout, which is why the manager's entity is switched on last.
        screen->SetActive(false);
        loadout->screen.root = screen;
        for (const char* b :
             {"Panel/Run", "Leaderboard", "FullBoard/Card/Close", "Character/Select/CharacterPrev",
              "Character/Select/CharacterNext", "Accessory/Select/AccessoryPrev",
              "Accessory/Select/AccessoryNext", "Theme/Select/ThemePrev", "Theme/Select/ThemeNext",
              "Powerup/PowerupPrev", "Powerup/PowerupNext", "Store", "Missions", "Settings",
              "Rules/Normal", "Rules/Seed of the week", "Rules/Single life", "Rules/500 m",
              "Rules/Enter code"})
            Add<Button>(b);
        runLabel = Add<Text>("Panel/Run/Label");
        for (const char* t : {"Character/Name", "Accessory/Name", "Theme/Name", "Powerup/Count",
                              "Powerup/Name", "Rules/About"})
            Add<Text>(t);
        for (const char* i : {"Accessory/Icon", "Theme/Icon", "Powerup/Icon"}) Add<UIImage>(i);
        Add<InputField>("Rules/Code");
        stand = engine->CreateEntity("CharPosition");
        // Starts at a height of 3 so that the move to the menu ground at -1 can be seen.
        stand->SetPosition({0, 3, 0});
        loadout->charPosition = stand;

        game = engine->CreateEntity("Game")->AddComponent<GameState>();
        game->trackManager = track;
        Entity* hud = engine->CreateEntity("Hud");
        Entity* lives = engine->CreateEntity("Lives", hud);
        for (int i = 0; i < 3; ++i) engine->CreateEntity("Heart", lives)->AddComponent<UIImage>();
        for (const char* counter :
             {"Score", "Distance", "Coins", "Premium", "Multiplier", "Countdown"})
            engine->CreateEntity(counter, hud)->AddComponent<Text>();
        engine->CreateEntity("Pause", hud)->AddComponent<Button>();
        game->hud.root = hud;

        Entity* e = engine->CreateEntity("GameManager");
        e->SetActive(false);
        gm = e->AddComponent<GameManager>();
        // The loadout is listed first, so it is the state the manager starts in.
        gm->states = {Ref<AState>(loadout), Ref<AState>(game)};
        // The power-up catalog is filled while its entity is still inactive, so it is complete
        // when the manager starts and the loadout first looks at the stock.
        auto* db = e->AddComponent<ConsumableDatabase>();
        for (const char* name : {"Magnet", "Shield"})
            db->consumbales.push_back({name, TemplateLibrary::Get().Find(name)});
        db->trackManager = track;
        e->SetActive(true);
        Frames(2);
        ASSERT_EQ(gm->topState(), loadout);
    }
    // Takes the parents into account, so a control counts as hidden when the group around it or
    // the whole screen is off.
    bool Shown(const char* path) { return Node(screen, path)->ActiveInHierarchy(); }
    // The path must be one that Build gave a Text, as the component is used without a check.
    std::string TextAt(const char* path) { return Node(screen, path)->GetComponent<Text>()->text; }
    // The accessories shown on the preview, by name.
    std::vector<std::string> Worn() {
        std::vector<std::string> out;
        // There is no preview once the loadout has been left, and then nothing is worn. Empty
        // slots in the character's list are skipped.
        Entity* model = loadout->preview();
        if (!model) return out;
        for (const auto& a : model->GetComponent<Character>()->accessories)
            if (a && a->GetEntity()->ActiveSelf()) out.push_back(a->accessoryName);
        return out;
    }
    // Accessories are owned per character, under names such as "Hero:Cap", so equal names on two
    // characters stay apart.
    void Own(std::initializer_list<const char*> accessories) {
        for (const char* a : accessories) PlayerData::Get().AddAccessory(a);
    }

    LoadoutState* loadout = nullptr;
    GameState* game = nullptr;
    GameManager* gm = nullptr;
    Entity* screen = nullptr;
    Entity* stand = nullptr;
    Text* runLabel = nullptr;
};

// With a single character and theme and no accessory there is nothing to choose between, so the
// selectors are hidden while the names still show what the run will use.
TEST_F(LoadoutTest, ANewProfileShowsNoSelectorAndCanRunAtOnce) {
    Build();
    EXPECT_FALSE(Shown("Character/Select"));
    EXPECT_FALSE(Shown("Theme/Select"));
    EXPECT_FALSE(Shown("Accessory/Select"));
    EXPECT_FALSE(Shown("Powerup")) << "nothing in stock";
    EXPECT_EQ(TextAt("Accessory/Name"), "None");
    EXPECT_FALSE(Node(screen, "Accessory/Icon")->GetComponent<UIImage>()->Enabled());
    EXPECT_EQ(TextAt("Character/Name"), "Hero");
    EXPECT_EQ(TextAt("Theme/Name"), "T");
    EXPECT_EQ(Node(screen, "Theme/Icon")->GetComponent<UIImage>()->sprite, "t.png");
    EXPECT_EQ(runLabel->text, "Run!");
    EXPECT_TRUE(Node(screen, "Panel/Run")->GetComponent<Button>()->interactable);
    EXPECT_EQ(TextAt("Rules/About"), "Three lives, results and best runs.");
}

TEST_F(LoadoutTest, ThePreviewStandsOnTheMenuGroundInTheUILayerAndTurns) {
    Build();
    Entity* model = loadout->preview();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->Parent(), stand);
    EXPECT_FLOAT_EQ(stand->Position().y, -1.0f);
    EXPECT_EQ(model->FindChild("Body")->layer, Layers::UI);
    const glm::quat before = model->LocalRotation();
    Frames(30);  // one second
    // The rotation from before to now, whose angle is the turn made in one second: 45 degrees,
    // whatever direction the model faced at first.
    const glm::quat turn = glm::inverse(before) * model->LocalRotation();
    EXPECT_NEAR(glm::degrees(glm::angle(turn)), 45.0f, 0.5f);
    loadout->rotateChar = false;
    // With rotateChar off the rotation isn't written at all, so it can be compared exactly.
    const glm::quat still = model->LocalRotation();
    Frames(10);
    EXPECT_EQ(model->LocalRotation(), still);
}

TEST_F(LoadoutTest, AccessoriesCycleThroughNoneAndTheOwnedOnesBothWays) {
    Own({"Hero:Cap", "Hero:Wig"});  // not the Bow
    Build();
    ASSERT_TRUE(Shown("Accessory/Select"));
    // The list holds indices into the character's accessories, not positions among the owned ones:
    // Cap is 0 and Wig is 2, with the unowned Bow left out.
    EXPECT_EQ(loadout->ownedAccessories(), (std::vector<int>{0, 2}));
    PlayerData& p = PlayerData::Get();
    struct Step {
        int dir;
        int32_t used;  // the character's accessory index, -1 none
        const char* name;
    };
    // Forward the choice goes -1, 0, 2, -1 and backward -1, 2, 0, -1, so none is one of the stops.
    // The profile keeps the accessory's own index, and a change that stored the position in the
    // owned list would give 1 for the Wig.
    for (const Step s : {Step{1, 0, "Cap"}, Step{1, 2, "Wig"}, Step{1, -1, "None"},
                         Step{-1, 2, "Wig"}, Step{-1, 0, "Cap"}, Step{-1, -1, "None"}}) {
        loadout->ChangeAccessory(s.dir);
        EXPECT_EQ(p.usedAccessory, s.used);
        EXPECT_EQ(TextAt("Accessory/Name"), s.name);
        if (s.used == -1)
            EXPECT_TRUE(Worn().empty());
        else
            EXPECT_EQ(Worn(), std::vector<std::string>{s.name}) << "shown on the model";
    }
    loadout->ChangeAccessory(1);
    EXPECT_EQ(Node(screen, "Accessory/Icon")->GetComponent<UIImage>()->sprite, "cap.png");
}

TEST_F(LoadoutTest, ChangingTheCharacterTakesTheAccessoryOffAndWraps) {
    PlayerData::Get().characters = {"Hero", "Other"};
    Own({"Hero:Cap", "Other:Hat"});
    Build();
    EXPECT_TRUE(Shown("Character/Select"));
    loadout->ChangeAccessory(1);
    ASSERT_EQ(PlayerData::Get().usedAccessory, 0);
    loadout->ChangeCharacter(1);
    EXPECT_EQ(PlayerData::Get().usedCharacter, 1);
    // An accessory index means something only for the character it was chosen on: 0 is the Cap on
    // Hero but the Hat on Other. It must be reset with each change, or the new model would wear an
    // item nobody picked.
    EXPECT_EQ(PlayerData::Get().usedAccessory, -1) << "even though Other owns one";
    EXPECT_EQ(TextAt("Accessory/Name"), "None");
    EXPECT_TRUE(Worn().empty());
    EXPECT_TRUE(Shown("Accessory/Select"));
    EXPECT_EQ(TextAt("Character/Name"), "Other");
    loadout->ChangeCharacter(1);
    EXPECT_EQ(PlayerData::Get().usedCharacter, 0) << "past the last wraps to the first";
    loadout->ChangeCharacter(-1);
    EXPECT_EQ(PlayerData::Get().usedCharacter, 1) << "before the first wraps to the last";
    Frames(1);
    EXPECT_EQ(TextAt("Character/Name"), "Other");
    int previews = 0;
    // A replaced preview may still be listed under the stand while it waits to be destroyed, so
    // those are left out of the count.
    for (Entity* e : stand->Children())
        if (!e->IsDestroyRequested()) ++previews;
    EXPECT_EQ(previews, 1) << "one preview at a time";
}

TEST_F(LoadoutTest, ThePowerupSelectorSkipsWhatIsNotInStock) {
    PlayerData::Get().consumables[ConsumableType::INVINCIBILITY] = 2;
    Build();
    ASSERT_TRUE(Shown("Powerup"));
    EXPECT_EQ(TextAt("Powerup/Name"), "None");
    // Only the shield is in stock, so one press passes over the magnet and the next returns to
    // none. The count text is empty for none rather than "0".
    loadout->ChangeConsumable(1);
    EXPECT_EQ(loadout->powerupToUse(), ConsumableType::INVINCIBILITY);
    EXPECT_EQ(TextAt("Powerup/Count"), "2");
    EXPECT_EQ(Node(screen, "Powerup/Icon")->GetComponent<UIImage>()->sprite, "shape:shield");
    loadout->ChangeConsumable(1);
    EXPECT_EQ(loadout->powerupToUse(), ConsumableType::NONE);
    EXPECT_EQ(TextAt("Powerup/Count"), "");
    loadout->ChangeConsumable(-1);
    EXPECT_EQ(loadout->powerupToUse(), ConsumableType::INVINCIBILITY);
    // With nothing in stock every press lands on none at once.
    PlayerData::Get().consumables.Clear();
    // The stock is emptied while the shield is still selected. The search for the next item in
    // stock has to end at none, index 0, instead of going round for ever.
    loadout->ChangeConsumable(1);
    EXPECT_EQ(loadout->powerupToUse(), ConsumableType::NONE);
    EXPECT_EQ(loadout->usedPowerupIndex(), 0);
    loadout->ChangeConsumable(-1);
    EXPECT_EQ(loadout->powerupToUse(), ConsumableType::NONE);
}

// Follows one magnet from the stock into the run's inventory and back to the loadout. It leaves
// the stock when the run starts, not when it is used, so after the run the old choice must be
// dropped; otherwise the next run would start with a magnet the player doesn't have.
TEST_F(LoadoutTest, TheOnlyMagnetGoesIntoTheRunAndIsNotChosenAgain) {
    PlayerData::Get().consumables[ConsumableType::COIN_MAG] = 1;
    PlayerData::Get().themes = {"T", "U"};
    Build();
    loadout->ChangeConsumable(1);
    loadout->ChangeTheme(1);
    ASSERT_EQ(loadout->powerupToUse(), ConsumableType::COIN_MAG);
    loadout->StartGame();
    ASSERT_EQ(gm->topState(), game);
    EXPECT_EQ(loadout->preview(), nullptr) << "the preview goes with the screen";
    Consumable* held = controller->inventory.Get();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetConsumableType(), ConsumableType::COIN_MAG);
    // The held item waits switched off until UseInventory.
    EXPECT_FALSE(held->GetEntity()->ActiveSelf());
    EXPECT_FALSE(PlayerData::Get().consumables.Contains(ConsumableType::COIN_MAG));
    EXPECT_EQ(track->currentTheme()->themeName, "U") << "the run takes the chosen theme";
    PlayerData::Reload();  // the stock was saved when the magnet was taken
    EXPECT_FALSE(PlayerData::Get().consumables.Contains(ConsumableType::COIN_MAG));

    // Used up before leaving, since an item still held would be put back in stock on the way to
    // the loadout and the selector would show again.
    controller->UseInventory();  // spent in the run
    game->QuitToLoadout();
    ASSERT_EQ(gm->topState(), loadout);
    Frames(1);
    EXPECT_EQ(loadout->powerupToUse(), ConsumableType::NONE);
    EXPECT_FALSE(Shown("Powerup")) << "nothing else in stock";
    loadout->StartGame();
    EXPECT_EQ(controller->inventory.Get(), nullptr) << "the next run has no reserve";
}

// A reserve taken into a run and left unused goes back to the stock on the disk too: quit from
// the pause menu and then the game closed, it was back in memory only and lost.
TEST_F(LoadoutTest, AnUnusedReserveLeftFromThePauseMenuIsSavedBackToTheStock) {
    PlayerData::Get().consumables[ConsumableType::COIN_MAG] = 1;
    Build();
    loadout->ChangeConsumable(1);
    ASSERT_EQ(loadout->powerupToUse(), ConsumableType::COIN_MAG);
    loadout->StartGame();
    ASSERT_NE(controller->inventory.Get(), nullptr);
    // Reading the file back shows that taking the magnet was saved. Without this check the last
    // one could pass on a file that had never lost it.
    PlayerData::Reload();
    ASSERT_FALSE(PlayerData::Get().consumables.Contains(ConsumableType::COIN_MAG));
    game->Pause();
    game->QuitToLoadout();
    ASSERT_EQ(gm->topState(), loadout);
    // The stock is checked in memory first and then from the file, because giving the item back
    // and saving it are two separate steps.
    EXPECT_EQ(PlayerData::Get().consumables.Count(ConsumableType::COIN_MAG), 1);
    PlayerData::Reload();  // what a new start of the game would read
    EXPECT_EQ(PlayerData::Get().consumables.Count(ConsumableType::COIN_MAG), 1);
}

TEST_F(LoadoutTest, TheChosenRulesGoWithTheNextRunOnly) {
    Build();
    loadout->ChooseRule("Single life");
    EXPECT_EQ(TextAt("Rules/About"), "One heart only. Not credited.");
    auto chosen = loadout->modifier();
    // The cast proves the kind of rule, and the same object is later compared with the run's
    // modifier, so the run must get this instance and not a new one.
    ASSERT_NE(dynamic_cast<SingleLifeRun*>(chosen.get()), nullptr);
    track->SetTrackSeed(77);  // as a seed of the week would have left it
    loadout->StartGame();
    EXPECT_EQ(game->currentModifier, chosen);
    // Starting from the loadout has to clear a seed fixed earlier, or each later run would repeat
    // that track.
    EXPECT_NE(track->trackSeed(), 77) << "a run from here is not left on an old seed";
    EXPECT_EQ(loadout->ruleLabel(), "Normal");
    auto next = loadout->modifier();
    // typeid asks for the exact class. A dynamic_cast to Modifier would also accept SingleLifeRun
    // and so prove nothing.
    EXPECT_EQ(typeid(*next), typeid(Modifier)) << "back to the plain rules";
    // The loadout is back on the normal rules, but the run in progress keeps the rule it started
    // with.
    EXPECT_EQ(controller->currentLife(), 1);
}

// "Enter code": "Run!" refuses a code that is not seven letters, saying so, and runs the exact
// track of one that is.
TEST_F(LoadoutTest, ATypedCodeIsTheNextRunsTrack) {
    Build();
    loadout->ChooseRule("Enter code");
    Entity* e = screen->FindChild("Rules/Code");
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->ActiveSelf()) << "the field shows with its rule";
    InputField* field = e->GetComponent<InputField>();
    // Covers nothing typed, a text with a digit and one that is too short. The last is only a hint
    // while typing, yet it must stop a run.
    for (const char* bad : {"", "AB1CDE", "QMX"}) {
        field->SetText(bad);
        loadout->StartGame();
        EXPECT_EQ(gm->topState(), loadout) << '"' << bad << "\" started a run";
        // Searches for the words that the messages for an empty field and for a wrong code have in
        // common, so one check serves all three texts.
        EXPECT_NE(TextAt("Rules/About").find("seven letters, A to Z"), std::string::npos)
            << TextAt("Rules/About");
    }
    const std::string code = SeedCode::FromSeed(4242);
    field->SetText(code);
    // The line is right without a frame in between, so setting the text updates it directly.
    EXPECT_EQ(TextAt("Rules/About"), "Track " + code + ", exactly. Not credited.");
    loadout->StartGame();
    ASSERT_EQ(gm->topState(), game);
    EXPECT_EQ(track->runSeed(), 4242);
    loadout->ChooseRule("Normal");
    EXPECT_FALSE(e->ActiveSelf()) << "the field goes with its rule";
}

// One damaged profile with what the screen should fall back to. When no owned name is known, or
// none is owned, the expected result is Hero or T, even if the profile doesn't list it.
struct BadSelection {
    std::vector<std::string> characters, themes;
    std::string shownCharacter, shownTheme;
    // One for each kind of choice that had to be replaced: two when both character and theme are
    // unusable, one when a single list is.
    int warnings;
};

class LoadoutBadDataTest : public LoadoutTest,
                           public ::testing::WithParamInterface<BadSelection> {};

TEST_P(LoadoutBadDataTest, ShowsTheFirstOwnedOneThatExistsWithOneWarning) {
    const BadSelection& c = GetParam();
    PlayerData& p = PlayerData::Get();
    p.characters = c.characters;
    p.themes = c.themes;
    // Points at the first entry, which is the unknown name in the first case and doesn't exist for
    // the empty theme list.
    p.usedCharacter = p.usedTheme = 0;
    // Starts capturing before Build, since the loadout is entered in there and may warn at once.
    LogCapture log;
    Build();
    // 40 frames of 1/30 s are about 1.3 s. The loadout runs its checks repeatedly in that time, so
    // a warning given each frame instead of once would show in the count.
    Frames(40);  // more than the second a missing record is waited for
    int warnings = 0;
    for (const auto& l : log.Lines()) {
        EXPECT_NE(l.level, LogLevel::Error) << l.text;
        if (l.level == LogLevel::Warning && l.text.find("cannot be used") != std::string::npos)
            ++warnings;
    }
    EXPECT_EQ(warnings, c.warnings);
    EXPECT_EQ(TextAt("Character/Name"), c.shownCharacter);
    EXPECT_EQ(TextAt("Theme/Name"), c.shownTheme);
    EXPECT_NE(loadout->preview(), nullptr);
    loadout->StartGame();
    ASSERT_EQ(gm->topState(), game) << "a run starts with what is shown";
    EXPECT_EQ(track->currentTheme()->themeName, c.shownTheme);
    // Starting a run must use the replacements too, as reading the names from the profile again
    // would bring back the unknown ones.
    EXPECT_EQ(controller->character->characterName, c.shownCharacter);
}

// A save from a newer build (unknown names), one whose names are all unknown, one with no
// theme at all.
INSTANTIATE_TEST_SUITE_P(
    Profiles, LoadoutBadDataTest,
    ::testing::Values(BadSelection{{"Ghost", "Other"}, {"Nope", "U"}, "Other", "U", 2},
                      BadSelection{{"Ghost"}, {"T"}, "Hero", "T", 1},
                      BadSelection{{"Hero"}, {}, "Hero", "T", 1}),
    [](const ::testing::TestParamInfo<BadSelection>& info) {
        // Test names may hold only letters, digits and underscores, so the cases are numbered:
        // Case0, Case1 and Case2.
        return "Case" + std::to_string(info.index);
    });

}  // namespace
}  // namespace qmx::test
