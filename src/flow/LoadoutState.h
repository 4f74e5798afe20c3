#pragma once
// "Loadout": the screen before every run. It shows the selected dinosaur turning on the menu
// ground under the menu sky (drawn by the menu camera, in the "UI" layer), and lets the player
// cycle through the owned characters, the owned accessories of the character, the owned themes
// and the power-ups in stock, pick the run's rules, open the best runs, the missions, the store
// and the settings, and start a run. The "Enter code" rule shows a field for a track's
// seven-letter code or an older six-letter one (typed, or the browser's text input) and runs
// that exact track; "Run!" refuses an incomplete or wrong code with a line saying why.
//
// Character, accessory and theme are kept in the profile (saved by whatever saves next); the
// power-up and the rules are kept here. Starting a run spends one of the chosen power-up from
// the stock into the runner's reserve and hands the rules to the run screen.
//
// The arrows of a selector show only when there is something to choose: characters and
// themes when more than one is owned, accessories when the character has one, the power-up
// card when the stock holds any. "Run!" reads "Loading..." and stays disabled until both
// catalogs are in. A profile naming a character or theme that the catalog lacks (a save from
// another build) shows the first owned one that exists instead, with one warning.
//
// The screen's controls are found by path under `screen` when the fields are not set (see
// tools/make_runner_screens.py); "MissionPopup" and "SettingPopup" are optional children of
// the screen that "Missions" and "Settings" show.
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "flow/AState.h"
#include "flow/StateScreen.h"
#include "missions/Modifier.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Routine.h"
#include "platform/data/ComponentMacro.h"
#include "platform/data/Json.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "profile/ConsumableType.h"

namespace qmx {

class Button;
class InputField;
class Leaderboard;
class Text;

class LoadoutState : public AState {
    QMX_COMPONENT(LoadoutState)
public:
    static constexpr float k_CharacterRotationSpeed = 45.0f;  // degrees per second
    static constexpr const char* k_ShopSceneName = "Qmx_Store";

    StateScreen screen;
    AudioClipPtr menuTheme;        // stem 0 of the music while this screen shows
    Ref<Leaderboard> leaderboard;  // found at "FullBoard/Card/Board" under the screen when not set
    Ref<Entity> charPosition;      // where the preview stands
    Ref<MeshRenderer> skyMeshFilter;   // the menu sky, shown only on this screen
    Ref<MeshRenderer> UIGroundFilter;  // the menu ground, likewise
    bool rotateChar = true;
    std::string noItemIcon = "shape:round";  // the power-up card's picture for "no power-up"

    // --- the controls (found under the screen on entry when not set)
    Ref<Text> charNameDisplay;
    Ref<Entity> charSelect;
    Ref<Text> themeNameDisplay;
    Ref<Entity> themeSelect;
    Ref<UIImage> themeIcon;
    Ref<Entity> powerupSelect;
    Ref<UIImage> powerupIcon;
    Ref<Text> powerupCount;
    Ref<Text> powerupName;
    Ref<Entity> accessoriesSelector;
    Ref<Text> accesoryNameDisplay;
    Ref<UIImage> accessoryIconDisplay;
    Ref<Entity> missionPopup;
    Ref<Entity> settingPopup;
    Ref<Text> ruleAbout;

    static void DeclareSettings(Settings<LoadoutState>& s);

    void Enter(AState* from) override;
    void Exit(AState* to) override;
    void Tick() override;
    std::string GetName() const override { return "Loadout"; }

    // dir: +1 forwards, -1 backwards (any step works; the selection wraps).
    void ChangeCharacter(int dir);
    void ChangeAccessory(int dir);
    void ChangeTheme(int dir);
    void ChangeConsumable(int dir);
    void StartGame();
    void GoToStore();
    void Openleaderboard();
    void CloseLeaderboard();
    void OpenMissions();
    void OpenSettings();
    // The rules of the next run started from here (a plain Modifier after each run started).
    void SetModifier(std::shared_ptr<Modifier> modifier);
    // Picks the rule choice of that label (RuleChoices) and shows it as chosen.
    void ChooseRule(const std::string& label);
    // Fills the screen again: power-up, character, theme (the store calls it when it closes).
    void Refresh();
    void PopulatePowerup();
    void SetupAccessory();
    Routine PopulateCharacters();
    Routine PopulateTheme();

    static bool CatalogsLoaded();
    // Once the catalogs are loaded: points the profile's character and theme at ones the
    // catalogs have, as a run would (RunProfile::Selection: the first owned one that exists,
    // else the catalog's first, then owned; one warning each). True when nothing was wrong.
    static bool SelectExistingCatalogEntries();

    // What the screen shows, for the --report summary: character, accessory, theme, power-up
    // (null while the power-up card is hidden) and the run rules.
    Json Summary() const;

    // --- what tests look at
    ConsumableType powerupToUse() const { return m_PowerupToUse; }
    int usedPowerupIndex() const { return m_UsedPowerupIndex; }
    int usedAccessoryPosition() const { return m_UsedAccessory; }
    const std::vector<int>& ownedAccessories() const { return m_OwnedAccesories; }
    Entity* preview() const { return m_Character.Get(); }
    const std::shared_ptr<Modifier>& modifier() const { return m_CurrentModifier; }
    const std::string& ruleLabel() const { return m_RuleLabel; }

private:
    void FindControls();
    void ShowRule();
    // The world board's consent question, asked when a ranked rule is chosen while this
    // device does not share; the answer is kept in settings.json.
    void AskConsent(const std::string& kind);
    void AnswerConsent(bool share);
    void FetchTicket(const std::string& kind);
    void ShowCode(const std::string& about);
    InputField* CodeField() const;
    Button* RunButton() const;

    ConsumableType m_PowerupToUse = ConsumableType::NONE;
    int m_UsedPowerupIndex = 0;
    Ref<Entity> m_Character;
    std::vector<int> m_OwnedAccesories;
    int m_UsedAccessory = -1;
    bool m_IsLoadingCharacter = false;
    // Between Enter and Exit: a model still loading when the run begins must not appear in it.
    bool m_Shown = false;
    bool m_RefreshPending = false;
    std::shared_ptr<Modifier> m_CurrentModifier = std::make_shared<Modifier>();
    std::string m_RuleLabel = "Normal";
    int k_UILayer = 5;
    const glm::quat k_FlippedYAxisRotation =
        glm::angleAxis(glm::radians(245.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    bool m_CoachNext = false;  // the run started now is the profile's first: coached
    std::string m_ConsentFor;  // the ranked rule's kind the question was asked for
    bool m_CodeWired = false;  // the code field tells this screen when it changes
};

}  // namespace qmx
