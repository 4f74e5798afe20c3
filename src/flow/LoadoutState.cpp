/*
 * Runs the screen on which a run is prepared: it shows the profile's character, accessory, theme
 * and power-up, lets buttons step through them, and turns the chosen rule into a Modifier. Enter
 * wires the buttons and starts coroutines that wait for the catalogs; Tick opens the run button
 * once these are loaded. Selections are written to the shared PlayerData at once, while the rule,
 * the power-up and the coaching flag stay in members. StartGame may refuse a run or replace its
 * modifier before it switches state, and Exit then hands everything over to GameState, so those
 * members must be final by then.
 */
#include "flow/LoadoutState.h"

#include <algorithm>
#include <tuple>

#include "character/Character.h"
#include "character/CharacterDatabase.h"
#include "character/CharacterInputController.h"
#include "character/Consumable.h"
#include "character/RunTape.h"
#include "flow/CodeEntry.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/Helpers.h"
#include "flow/Leaderboard.h"
#include "flow/MissionUI.h"
#include "flow/MusicPlayer.h"
#include "flow/RuleChoices.h"
#include "flow/RuleRunSummary.h"
#include "flow/WorldRules.h"
#include "missions/RankedRun.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/data/ComponentType.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "profile/OnlineSharing.h"
#include "profile/PlayerData.h"
#include "services/GameAnalytics.h"
#include "track/ConsumableDatabase.h"
#include "track/RunProfile.h"
#include "track/ThemeData.h"
#include "track/ThemeDatabase.h"
#include "track/TrackManager.h"

namespace qmx {

QMX_REGISTER_COMPONENT(LoadoutState)

void LoadoutState::DeclareSettings(Settings<LoadoutState>& s) {
    // Only these fields come from the scene's settings. The other controls are looked up by path
    // in FindControls, and the leaderboard can come either way.
    s.Field("screen", &LoadoutState::screen)
        .Field("menuTheme", &LoadoutState::menuTheme)
        .Field("leaderboard", &LoadoutState::leaderboard)
        .Field("charPosition", &LoadoutState::charPosition)
        .Field("skyMeshFilter", &LoadoutState::skyMeshFilter)
        .Field("UIGroundFilter", &LoadoutState::UIGroundFilter)
        .Field("rotateChar", &LoadoutState::rotateChar)
        .Field("noItemIcon", &LoadoutState::noItemIcon);
}

namespace {

// Where the controls sit under the screen (tools/make_runner_screens.py writes them).
constexpr const char* k_RunPath = "Panel/Run";
constexpr const char* k_CodePath = "Rules/Code";

// Null when the screen has no root or the path leads nowhere. Callers test for it, so a layout may
// leave optional controls out.
Entity* Under(const StateScreen& screen, const std::string& path) {
    Entity* root = screen.root.Get();
    return root ? root->FindChild(path) : nullptr;
}

// A reference that is already set wins over the path. For an Entity field the found object itself
// is stored, for other types its component of that type; a field left empty is looked up again at
// the next call.
template <class T>
void FindIfUnset(Ref<T>& field, const StateScreen& screen, const std::string& path) {
    if (field) return;
    if (Entity* e = Under(screen, path)) {
        if constexpr (std::is_same_v<T, Entity>)
            field = e;
        else
            field = e->GetComponent<T>();
    }
}

// Compares the entity's own flag, not its visibility in the hierarchy, so the flag is set
// correctly under a hidden parent too. A null reference is ignored.
void SetActive(const Ref<Entity>& e, bool active) {
    if (Entity* x = e.Get(); x && x->ActiveSelf() != active) x->SetActive(active);
}

// Writes only when the text differs, so repeated calls with the same value leave the widget
// untouched.
void SetText(const Ref<Text>& t, const std::string& value) {
    if (Text* x = t.Get(); x && x->text != value) x->text = value;
}

}  // namespace

// Both catalogs are needed, since a run takes a character and a theme from them.
bool LoadoutState::CatalogsLoaded() {
    return CharacterDatabase::loaded() && ThemeDatabase::loaded();
}

// True when the profile could stay as it is, or when the catalogs are not both loaded yet; false
// when it was changed. On false the callers look the selection up again or refresh the display
// instead of waiting.
bool LoadoutState::SelectExistingCatalogEntries() {
    if (!CatalogsLoaded()) return true;
    // The run's own choice of what the profile names (RunProfile) fixes the profile and warns
    // once; the loadout shows what a run would take.
    const PlayerData& p = PlayerData::Get();
    // make_tuple copies the values, so this is a snapshot, while p still refers to the live
    // profile for the comparison below. If the fix shortens a list of three names to two, the
    // sizes differ and the result is false.
    const auto before =
        std::make_tuple(p.usedCharacter, p.characters.size(), p.usedTheme, p.themes.size());
    RunProfile::Selection();
    return before ==
           std::make_tuple(p.usedCharacter, p.characters.size(), p.usedTheme, p.themes.size());
}

void LoadoutState::FindControls() {
    FindIfUnset(charNameDisplay, screen, "Character/Name");
    FindIfUnset(charSelect, screen, "Character/Select");
    FindIfUnset(accesoryNameDisplay, screen, "Accessory/Name");
    FindIfUnset(accessoryIconDisplay, screen, "Accessory/Icon");
    FindIfUnset(accessoriesSelector, screen, "Accessory/Select");
    FindIfUnset(themeNameDisplay, screen, "Theme/Name");
    FindIfUnset(themeIcon, screen, "Theme/Icon");
    FindIfUnset(themeSelect, screen, "Theme/Select");
    FindIfUnset(powerupSelect, screen, "Powerup");
    FindIfUnset(powerupIcon, screen, "Powerup/Icon");
    FindIfUnset(powerupCount, screen, "Powerup/Count");
    FindIfUnset(powerupName, screen, "Powerup/Name");
    FindIfUnset(ruleAbout, screen, "Rules/About");
    FindIfUnset(missionPopup, screen, "MissionPopup");
    FindIfUnset(settingPopup, screen, "SettingPopup");
    if (!leaderboard)
        if (Entity* e = Under(screen, "FullBoard/Card/Board"))
            leaderboard = e->GetComponent<Leaderboard>();
}

// Looked up at each call and null if the screen has no such button, so every caller checks it.
Button* LoadoutState::RunButton() const {
    Entity* e = Under(screen, k_RunPath);
    return e ? e->GetComponent<Button>() : nullptr;
}

// Controls are found before anything is written to them, and the fill routines start last, when
// the buttons are wired and the old texts are cleared.
void LoadoutState::Enter(AState*) {
    m_Shown = true;
    screen.Show(true);
    FindControls();
    SetActive(missionPopup, false);
    SetActive(settingPopup, false);
    SetText(charNameDisplay, "");
    SetText(themeNameDisplay, "");
    k_UILayer = Layers::NameToLayer("UI");
    // A negative layer number means the name is not known; the built-in UI layer is used then.
    // PopulateCharacters puts the character model on this layer.
    if (k_UILayer < 0) k_UILayer = Layers::UI;
    if (MeshRenderer* sky = skyMeshFilter.Get()) sky->GetEntity()->SetActive(true);
    if (MeshRenderer* ground = UIGroundFilter.Get()) ground->GetEntity()->SetActive(true);
    RenderSettings::SetGlobalFloat("_BlinkingValue", 0.0f);
    MusicPlayer::PlayTheme(menuTheme, *this);

    screen.Wire(k_RunPath, [this] { StartGame(); });
    screen.Wire("Leaderboard", [this] { Openleaderboard(); });
    screen.Wire("FullBoard/Card/Close", [this] { CloseLeaderboard(); });
    screen.Wire("Character/Select/CharacterPrev", [this] { ChangeCharacter(-1); });
    screen.Wire("Character/Select/CharacterNext", [this] { ChangeCharacter(1); });
    screen.Wire("Accessory/Select/AccessoryPrev", [this] { ChangeAccessory(-1); });
    screen.Wire("Accessory/Select/AccessoryNext", [this] { ChangeAccessory(1); });
    screen.Wire("Theme/Select/ThemePrev", [this] { ChangeTheme(-1); });
    screen.Wire("Theme/Select/ThemeNext", [this] { ChangeTheme(1); });
    screen.Wire("Powerup/PowerupPrev", [this] { ChangeConsumable(-1); });
    screen.Wire("Powerup/PowerupNext", [this] { ChangeConsumable(1); });
    screen.Wire("Store", [this] { GoToStore(); });
    screen.Wire("Missions", [this] { OpenMissions(); });
    screen.Wire("Settings", [this] { OpenSettings(); });
    for (const RuleChoice& rule : RuleChoices()) {
        const std::string label = rule.label;
        // The world board's rules are optional in a screen (older layouts have none).
        if (!WorldRules::KindOf(label).empty() && !Under(screen, "Rules/" + label)) continue;
        screen.Wire("Rules/" + label, [this, label] { ChooseRule(label); });
    }
    // Enter runs at every return to this screen, but a listener added here stays. The flag keeps a
    // second visit from adding it again, which would run ShowRule twice for each letter typed.
    if (InputField* field = CodeField(); field && !m_CodeWired) {
        m_CodeWired = true;
        field->onValueChanged.AddListener([this](const UIValue&) { ShowRule(); });
    }
    if (Entity* consent = Under(screen, "Consent")) {
        screen.Wire("Consent/Panel/Share", [this] { AnswerConsent(true); });
        screen.Wire("Consent/Panel/Not now", [this] { AnswerConsent(false); });
        consent->SetActive(false);
    }
    CloseLeaderboard();
    ShowRule();
    if (!RuleRunSummary::pending.empty()) {
        SetText(ruleAbout, RuleRunSummary::pending);
        RuleRunSummary::pending.clear();
    }
    // A plain run is ranked on the open board while this device shares: its ticket is asked
    // for here, so that "Run!" never waits on the network.
    if (WorldRules::Online()) FetchTicket("open");

    // The button is locked until Tick sees both catalogs. The Tick call that ends Enter opens it
    // at once if they are already loaded, so "Loading..." does not stay up for a frame without
    // need.
    if (Button* run = RunButton()) run->interactable = false;
    SetText(Ref<Text>(screen.FindText(k_RunPath)), "Loading...");
    Refresh();
    Tick();
}

// Clearing m_Shown first ends a character load that is still waiting and keeps late ticket replies
// from redrawing the screen. The model is destroyed here and built anew by the next Enter.
void LoadoutState::Exit(AState* to) {
    m_Shown = false;
    SetActive(missionPopup, false);
    SetActive(settingPopup, false);
    screen.Show(false);
    if (Entity* model = m_Character.Get()) Destroy(model);
    m_Character.Reset();
    if (MeshRenderer* sky = skyMeshFilter.Get()) sky->GetEntity()->SetActive(false);
    if (MeshRenderer* ground = UIGroundFilter.Get()) ground->GetEntity()->SetActive(false);

    auto* game = dynamic_cast<GameState*>(to);
    // The hand-over below concerns runs only. Leaving for another state keeps the chosen rule and
    // its modifier.
    if (!game) return;
    game->currentModifier = m_CurrentModifier;
    game->ruleLabel = m_RuleLabel;
    // A rule holds for one run: the loadout falls back to the first entry of RuleChoices, which
    // StartGame treats as the plain run. GameState already shares the old modifier, so replacing
    // the pointer here does not affect it.
    m_CurrentModifier = std::make_shared<Modifier>();
    m_RuleLabel = RuleChoices().front().label;
    TrackManager* track = game->trackManager.Get();
    if (!track) track = TrackManager::instance();
    // Every run from here is built from the clock unless its rules seed it: a seed of the
    // week must not stay behind for the runs after it.
    if (track) track->SetTrackSeed(-1);
    // Written for every run, true or false, so that coaching from an earlier run does not carry
    // over.
    if (track) track->SetCoached(m_CoachNext);
    m_CoachNext = false;
    // A replay brings the power-up it was recorded with; the stock is not touched.
    if (m_PowerupToUse == ConsumableType::NONE || RunTape::playing()) return;
    // Both the template and the runner's controller are checked before Consume, so nothing is
    // taken from the stock when the power-up could not be handed over.
    const Template* tmpl = ConsumableDatabase::GetConsumbale(m_PowerupToUse);
    CharacterInputController* controller = track ? track->characterController.Get() : nullptr;
    if (!tmpl || !controller) return;
    PlayerData::Get().Consume(m_PowerupToUse);  // saves
    Entity* held = GetEntity()->GetScene()->Instantiate(*tmpl);
    // The held copy stays switched off while it sits in the inventory.
    held->SetActive(false);
    // A power-up still held from before is destroyed, since the inventory has one slot and its
    // reference is overwritten next.
    if (Entity* old = controller->inventory.Get() ? controller->inventory->GetEntity() : nullptr)
        Destroy(old);
    controller->inventory = held->GetComponent<Consumable>();
}

void LoadoutState::Tick() {
    // Refresh sets the flag again if the entity is still inactive, so this repeats each frame
    // until the fill routines could start.
    if (m_RefreshPending) Refresh();
    Button* run = RunButton();
    // The button's own state serves as the marker here: once it is interactable this block is
    // skipped until the next Enter locks it.
    if (run && !run->interactable && CatalogsLoaded()) {
        // A selection the catalogs lack is fixed before a run can start with it.
        if (!SelectExistingCatalogEntries()) Refresh();
        run->interactable = true;
        SetText(Ref<Text>(screen.FindText(k_RunPath)), "Run!");
    }
    if (Entity* model = m_Character.Get()) {
        if (!rotateChar) return;
        // Scaling by the frame time keeps the turning speed the same at any frame rate. The turn
        // is multiplied onto the current rotation, so it goes on from the pose PopulateCharacters
        // gave the model.
        float degrees = k_CharacterRotationSpeed * Time::deltaTime;
        model->SetLocalRotation(model->LocalRotation() *
                                glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)));
    }
    const PlayerData& p = PlayerData::Get();
    SetActive(charSelect, p.characters.size() > 1);
    SetActive(themeSelect, p.themes.size() > 1);
}

// ---------------------------------------------------------------- selectors

namespace {
// Meant for steps of one in a list that is not empty: with three entries, 3 becomes 0 and -1
// becomes 2. A larger overshoot also lands on the end entry, not on the remainder.
int32_t Wrapped(int32_t index, int32_t count) {
    if (index >= count) return 0;
    if (index < 0) return count - 1;
    return index;
}
}  // namespace

// The new index is stored before the routine starts. If a load is already running, the new routine
// only resets the accessory and the running one reads this index on its next pass.
void LoadoutState::ChangeCharacter(int dir) {
    PlayerData& p = PlayerData::Get();
    p.usedCharacter = Wrapped(p.usedCharacter + dir, static_cast<int32_t>(p.characters.size()));
    StartRoutine(PopulateCharacters());
}

void LoadoutState::ChangeTheme(int dir) {
    PlayerData& p = PlayerData::Get();
    p.usedTheme = Wrapped(p.usedTheme + dir, static_cast<int32_t>(p.themes.size()));
    StartRoutine(PopulateTheme());
}

// m_UsedAccessory is a position in the owned list, with -1 for none as one more stop. With two
// owned, stepping forward gives -1, 0, 1, -1; with none owned it stays at -1 in both directions.
void LoadoutState::ChangeAccessory(int dir) {
    m_UsedAccessory += dir;
    if (m_UsedAccessory >= static_cast<int>(m_OwnedAccesories.size()))
        m_UsedAccessory = -1;
    else if (m_UsedAccessory < -1)
        m_UsedAccessory = static_cast<int>(m_OwnedAccesories.size()) - 1;
    // The profile stores the index in the character's full accessory list, not the position in the
    // owned one. If entries 0 and 2 are owned, position 1 is saved as 2.
    PlayerData::Get().usedAccessory =
        m_UsedAccessory == -1 ? -1 : m_OwnedAccesories[static_cast<size_t>(m_UsedAccessory)];
    SetupAccessory();
}

// Steps in a ring over all types and skips those with no stock. With a single kind in stock,
// either button switches between that kind and none.
void LoadoutState::ChangeConsumable(int dir) {
    const ConsumableStock& stock = PlayerData::Get().consumables;
    const int count = static_cast<int>(ConsumableType::MAX_COUNT);
    // Always ends: at the latest on NONE (0).
    do {
        m_UsedPowerupIndex += dir;
        if (m_UsedPowerupIndex >= count)
            m_UsedPowerupIndex = 0;
        else if (m_UsedPowerupIndex < 0)
            m_UsedPowerupIndex = count - 1;
    } while (m_UsedPowerupIndex != 0 &&
             stock.Count(static_cast<ConsumableType>(m_UsedPowerupIndex)) <= 0);
    m_PowerupToUse = static_cast<ConsumableType>(m_UsedPowerupIndex);
    PopulatePowerup();
}

// The power-up card needs no catalog wait and is filled directly, even when the routines have to
// be put off.
void LoadoutState::Refresh() {
    PopulatePowerup();
    // Entered while the scene is still switching on (the first state of the scene): the fill
    // routines start with the first frame instead.
    m_RefreshPending = !GetEntity()->ActiveInHierarchy();
    if (m_RefreshPending) return;
    StartRoutine(PopulateCharacters());
    StartRoutine(PopulateTheme());
}

// Also called on entering, which is where a choice whose last piece went into the previous run is
// noticed and dropped. This comes before the empty-stock return, so Exit cannot find a choice that
// has no entry left.
void LoadoutState::PopulatePowerup() {
    const ConsumableStock& stock = PlayerData::Get().consumables;
    if (UIImage* icon = powerupIcon.Get()) icon->GetEntity()->SetActive(true);
    // The chosen one ran out (its entry went with the last one spent).
    if (m_PowerupToUse != ConsumableType::NONE && !stock.Contains(m_PowerupToUse)) {
        m_PowerupToUse = ConsumableType::NONE;
        m_UsedPowerupIndex = 0;
    }
    if (stock.empty()) {
        // The whole card is hidden, and Summary reports the power-up as null because of it.
        SetActive(powerupSelect, false);
        return;
    }
    SetActive(powerupSelect, true);
    // A type without a prototype leaves this null and is shown like no choice: the empty icon, no
    // count and "None".
    const Consumable* chosen = m_PowerupToUse == ConsumableType::NONE
                                   ? nullptr
                                   : ConsumableDatabase::GetConsumablePrototype(m_PowerupToUse);
    if (UIImage* icon = powerupIcon.Get()) icon->sprite = chosen ? chosen->icon : noItemIcon;
    SetText(powerupCount, chosen ? std::to_string(stock.Count(m_PowerupToUse)) : "");
    SetText(powerupName, chosen ? chosen->GetConsumableName() : "None");
}

// Works on the model now on the stand, so m_Character must be set before the call. The saved index
// is passed on even when it is -1.
void LoadoutState::SetupAccessory() {
    PlayerData& p = PlayerData::Get();
    Character* character = nullptr;
    if (Entity* model = m_Character.Get()) character = model->GetComponent<Character>();
    if (character) character->SetupAccesory(p.usedAccessory);
    // Stays null without a model, for -1, for an index past the character's list and for an empty
    // entry. All of these end in the same "None" display.
    const CharacterAccessories* worn = nullptr;
    if (character && p.usedAccessory >= 0 &&
        p.usedAccessory < static_cast<int32_t>(character->accessories.size()))
        worn = character->accessories[static_cast<size_t>(p.usedAccessory)].Get();
    if (!worn) {
        SetText(accesoryNameDisplay, "None");
        if (UIImage* icon = accessoryIconDisplay.Get()) icon->SetEnabled(false);
        return;
    }
    if (UIImage* icon = accessoryIconDisplay.Get()) {
        // Needed because the "None" branch above switches the icon off.
        icon->SetEnabled(true);
        icon->sprite = worn->accessoryIcon;
    }
    SetText(accesoryNameDisplay, worn->accessoryName);
}

// The selection is read afresh on each pass, so a theme change made during the wait is the one
// that gets shown.
Routine LoadoutState::PopulateTheme() {
    const ThemeData* theme = nullptr;
    while (!theme) {
        PlayerData& p = PlayerData::Get();
        if (p.usedTheme >= 0 && p.usedTheme < static_cast<int32_t>(p.themes.size()))
            theme = ThemeDatabase::GetThemeData(p.themes[static_cast<size_t>(p.usedTheme)]);
        // A name the loaded catalog lacks would be waited for forever.
        if (!theme && ThemeDatabase::loaded() && !SelectExistingCatalogEntries()) continue;
        // Reached with no theme only if the catalog is not ready or the profile needed no fix. A
        // theme found at the first try is shown without waiting a frame.
        if (!theme) co_await NextFrame();
    }
    SetText(themeNameDisplay, theme->themeName);
    if (UIImage* icon = themeIcon.Get()) icon->sprite = theme->themeIcon;
}

Routine LoadoutState::PopulateCharacters() {
    // Hidden until the owned accessories of the new character are known. This and the reset below
    // come before the check for a running load, so a change made during a load takes the accessory
    // off too.
    SetActive(accessoriesSelector, false);
    // Changing or reloading the character always takes the accessory off.
    PlayerData::Get().usedAccessory = -1;
    m_UsedAccessory = -1;
    if (m_IsLoadingCharacter) co_return;  // the running load picks up the current selection
    m_IsLoadingCharacter = true;
    bool made = false;
    // Leaving the screen ends the loop at its next pass without building a model, and the loading
    // flag is still cleared below. Otherwise no later call could load a character.
    while (!made && m_Shown) {
        PlayerData& p = PlayerData::Get();
        std::string name;
        if (p.usedCharacter >= 0 && p.usedCharacter < static_cast<int32_t>(p.characters.size()))
            name = p.characters[static_cast<size_t>(p.usedCharacter)];
        Character* record = CharacterDatabase::GetCharacter(name);
        const Template* tmpl = CharacterDatabase::GetCharacterTemplate(name);
        if (!record || !tmpl) {
            // False means the profile was just changed, so the name is looked up again at once. In
            // the other cases the next try comes a second later.
            if (CharacterDatabase::loaded() && !SelectExistingCatalogEntries()) continue;
            co_await WaitForSeconds(1.0f);
            continue;
        }
        // Rebuilt for this character with indices into its full accessory list. Empty entries are
        // skipped but still counted, so the indices stay valid for SetupAccessory.
        m_OwnedAccesories.clear();
        for (size_t i = 0; i < record->accessories.size(); ++i)
            if (const CharacterAccessories* a = record->accessories[i].Get()) {
                // Ownership is stored as the character's name, a colon and the accessory's name:
                // "Hat" on a character named "Max" is looked for as "Max:Hat". Renaming either one
                // breaks the match with saved profiles.
                const std::string key = record->characterName + ":" + a->accessoryName;
                if (std::find(p.characterAccessories.begin(), p.characterAccessories.end(), key) !=
                    p.characterAccessories.end())
                    m_OwnedAccesories.push_back(static_cast<int>(i));
            }
        Entity* stand = charPosition.Get();
        if (stand) {
            glm::vec3 at = stand->Position();
            // Only the height is forced, to -1; the stand keeps its place in x and z.
            stand->SetPosition({at.x, -1.0f, at.z});
        }
        SetActive(accessoriesSelector, !m_OwnedAccesories.empty());
        Entity* model = GetEntity()->GetScene()->Instantiate(*tmpl);
        Helpers::SetRendererLayerRecursive(model, k_UILayer);
        if (stand) model->SetParent(stand, false);
        model->SetLocalRotation(k_FlippedYAxisRotation);
        // The old model goes only after the new one exists, and there is no wait in between, so
        // the stand is not left empty for a frame.
        if (Entity* old = m_Character.Get()) Destroy(old);
        // Must come before SetupAccessory, which takes the character from this reference.
        m_Character = model;
        SetText(charNameDisplay, record->characterName);
        SetupAccessory();
        made = true;
    }
    m_IsLoadingCharacter = false;
}

// ---------------------------------------------------------------- buttons

void LoadoutState::SetModifier(std::shared_ptr<Modifier> modifier) {
    // A null argument becomes a plain Modifier. This keeps the member non-null, as
    // GameState::currentModifier requires when Exit passes it on.
    m_CurrentModifier = modifier ? std::move(modifier) : std::make_shared<Modifier>();
}

void LoadoutState::ChooseRule(const std::string& label) {
    for (const RuleChoice& rule : RuleChoices())
        if (rule.label == label) {
            // The modifier and the label are set before ShowRule, which reads the label and, for
            // "Enter code", replaces the modifier with one made from the typed code.
            SetModifier(rule.make());
            m_RuleLabel = label;
            ShowRule();
            const std::string kind = WorldRules::KindOf(label);
            // Rules without a world board, and setups where no board is given, are finished here:
            // they need neither consent nor a ticket.
            if (kind.empty() || !OnlineSharing::BoardGiven()) return;
            if (!OnlineSharing::Sharing())
                AskConsent(kind);
            else
                FetchTicket(kind);
            return;
        }
    Log::Warning("Loadout: no run rule named '" + label + "'");
}

InputField* LoadoutState::CodeField() const {
    Entity* e = Under(screen, k_CodePath);
    return e ? e->GetComponent<InputField>() : nullptr;
}

// "Enter code": the code typed so far decides the track (a run rule of that exact seed once
// seven letters, or an older code's six, are in) and the line under the rules.
void LoadoutState::ShowCode(const std::string& about) {
    InputField* field = CodeField();
    CodeEntry entry = CodeEntry::Typing(field ? field->text : "", about);
    // Without a whole code the seed is -1. Such a modifier does not reach a run, because StartGame
    // reads the field again and refuses when there is no seed.
    SetModifier(std::make_shared<SeededRun>(SeededRun::Exact{entry.seed.value_or(-1)}));
    SetText(ruleAbout, entry.line);
}

// The chosen rule's button stands out; the line below says what it does (for "Enter code",
// what the code typed comes to, its field shown).
void LoadoutState::ShowRule() {
    // Redraws every rule button from m_RuleLabel, so it can be called after any change. For "Enter
    // code" it is more than a redraw: through ShowCode it also sets the modifier, and it runs on
    // each change of the field.
    const bool code = m_RuleLabel == k_EnterCodeRule;
    if (Entity* field = Under(screen, k_CodePath); field && field->ActiveSelf() != code)
        field->SetActive(code);
    for (const RuleChoice& rule : RuleChoices()) {
        const bool chosen = rule.label == m_RuleLabel;
        const std::string kind = WorldRules::KindOf(rule.label);
        if (chosen && code)
            ShowCode(rule.about);
        else if (chosen && !kind.empty())
            SetText(ruleAbout, WorldRules::Line(kind));
        else if (chosen)
            SetText(ruleAbout, rule.about);
        if (Entity* b = Under(screen, "Rules/" + rule.label))
            if (UIImage* image = b->GetComponent<UIImage>())
                image->color = chosen ? glm::vec4(0.95f, 0.54f, 0.14f, 1.0f)
                                      : glm::vec4(1.0f, 0.97f, 0.93f, 0.92f);
        if (Entity* b = Under(screen, "Rules/" + rule.label))
            if (Text* t = b->GetComponent<Text>())
                t->color = chosen ? glm::vec4(1.0f) : glm::vec4(0.18f, 0.28f, 0.35f, 1.0f);
    }
}

// Remembers which rule raised the question, so that AnswerConsent can fetch the ticket for it.
void LoadoutState::AskConsent(const std::string& kind) {
    m_ConsentFor = kind;
    if (Entity* consent = Under(screen, "Consent")) consent->SetActive(true);
}

void LoadoutState::AnswerConsent(bool share) {
    OnlineSharing::Answer(share);
    if (Entity* consent = Under(screen, "Consent")) consent->SetActive(false);
    if (share && !m_ConsentFor.empty()) FetchTicket(m_ConsentFor);
    if (share) FetchTicket("open");
    // Cleared only now, since FetchTicket above receives this string by reference. Emptying it
    // also keeps a later answer from asking for the same rule again.
    m_ConsentFor.clear();
    ShowRule();
}

void LoadoutState::FetchTicket(const std::string& kind) {
    // The reply may come after this state is gone or left. The callback therefore holds a Ref
    // instead of a bare pointer and redraws only while the screen is shown.
    Ref<LoadoutState> self(this);
    WorldRules::Fetch(kind, [self] {
        if (LoadoutState* loadout = self.Get(); loadout && loadout->m_Shown) loadout->ShowRule();
    });
    // Redraws at once as well, so the line under the rules does not wait for the reply.
    ShowRule();
}

void LoadoutState::Openleaderboard() {
    // A second chance to find the board if Enter did not have it.
    FindControls();
    Leaderboard* board = leaderboard.Get();
    if (!board) return;
    // There is no current run to place here, so the player row is turned off. The flags are set
    // before Open because the rows are built from them.
    board->displayPlayer = false;
    board->forcePlayerDisplay = false;
    // "Watch" on a row: the replay starts from this screen, the board out of its way.
    board->onWatch = [this] { CloseLeaderboard(); };
    if (Entity* holder = Under(screen, "FullBoard")) holder->SetActive(true);
    board->Open();
}

void LoadoutState::CloseLeaderboard() {
    if (Entity* holder = Under(screen, "FullBoard")) holder->SetActive(false);
}

void LoadoutState::OpenMissions() {
    Entity* popup = missionPopup.Get();
    if (!popup) {
        Log::Warning("Loadout: the screen has no MissionPopup");
        return;
    }
    // Its rows are built from the profile as it is now, not as the last opening left them.
    if (MissionUI* panel = popup->GetComponent<MissionUI>())
        panel->Open();
    else
        popup->SetActive(true);
}

void LoadoutState::OpenSettings() {
    if (Entity* popup = settingPopup.Get())
        popup->SetActive(true);
    else
        Log::Warning("Loadout: the screen has no SettingPopup");
}

void LoadoutState::GoToStore() {
    // The store reads the profile from its file: the choices made here are saved first, or
    // they would be lost.
    PlayerData::Get().Save();
    Engine::Current().LoadScene(k_ShopSceneName, LoadSceneMode::Additive);
}

// Reports what the widgets show, not what the profile holds, so a missing widget gives null. The
// rule comes from the member, because its line on screen is a description and not its name.
Json LoadoutState::Summary() const {
    auto shown = [](const Ref<Text>& t) { return t ? Json(t->text) : Json(nullptr); };
    Json j = Json::object();
    j["character"] = shown(charNameDisplay);
    j["accessory"] = shown(accesoryNameDisplay);
    j["theme"] = shown(themeNameDisplay);
    Entity* card = powerupSelect.Get();
    j["powerup"] = card && card->ActiveInHierarchy() ? shown(powerupName) : Json(nullptr);
    j["rule"] = m_RuleLabel;
    return j;
}

// Every check that can refuse the run comes first. A refused run therefore leaves the first-run
// progress, the analytics and the state as they were.
void LoadoutState::StartGame() {
    if (!CatalogsLoaded()) return;
    // A code's track needs a whole code: anything else is refused here, saying why.
    if (m_RuleLabel == k_EnterCodeRule) {
        InputField* field = CodeField();
        // The field is parsed again under the stricter reading for a run, and the modifier is
        // rebuilt from that result rather than taken from the last ShowCode.
        CodeEntry entry = CodeEntry::ForRun(field ? field->text : "");
        if (!entry.seed) {
            SetText(ruleAbout, entry.line);
            Log::Info("Loadout: run refused: " + entry.line);
            return;
        }
        SetModifier(std::make_shared<SeededRun>(SeededRun::Exact{*entry.seed}));
    }
    // A ranked rule plays on its ticket, or not at all; a plain run is ranked when a ticket
    // is there, and played unranked (as offline) when none is.
    if (const std::string kind = WorldRules::KindOf(m_RuleLabel); !kind.empty()) {
        std::optional<RankedTicket> ticket = WorldRules::Take(kind);
        if (!ticket) {
            SetText(ruleAbout, WorldRules::Refusal(kind));
            Log::Info("Loadout: run refused: " + WorldRules::Refusal(kind));
            return;
        }
        SetModifier(std::make_shared<RankedRun>(*ticket));
    } else if (m_RuleLabel == RuleChoices().front().label) {
        // Compared by label, so a rule that is neither plain nor on the world board passes both
        // branches and keeps the modifier ChooseRule gave it.
        if (std::optional<RankedTicket> ticket = WorldRules::Take("open"))
            SetModifier(std::make_shared<RankedRun>(*ticket));
    }
    // The first run started from here completes the first-run progress, and is coached.
    PlayerData& profile = PlayerData::Get();
    // Level 1 moves to 2 and is saved before the run begins, so a run that is broken off still
    // counts as the first and the next one is not coached.
    const bool firstRun = profile.ftueLevel == 1;
    if (firstRun) {
        profile.ftueLevel = 2;
        profile.Save();
    }
    // Must be set before SwitchState, because Exit reads it on the way out and passes it to the
    // track.
    m_CoachNext = firstRun;
    GameAnalytics::GameStart();
    // Without a manager no state change happens and the loadout stays on screen.
    if (GameManager* m = manager.Get()) m->SwitchState("Game");
}

}  // namespace qmx
