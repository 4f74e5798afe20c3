// The loadout's settings popup, its data deletion and the terms notice, from the game's own
// templates: slider and decibel conversions both ways, levels heard at once and saved on
// close, what a deletion keeps, "No" changing nothing, the option pages beside the volumes,
// and the notice's accept and refuse.
#include <gtest/gtest.h>

#include <functional>

#include "../platform/ui/UIFixture.h"
#include "../profile/TempDataDir.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/data/Template.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualPad.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIInput.h"
#include "profile/ControlActions.h"
#include "profile/OptionsApply.h"
#include "profile/PlayerOptions.h"
#include "ui/ControlsPage.h"
#include "ui/settings/LicenceDisplayer.h"
#include "ui/settings/SettingPopup.h"
#include "ui/settings/VolumeScale.h"

namespace qmx::test {

TEST(VolumeScaleTest, SlidersAndDecibelsConvertBothWays) {
    struct Case {
        float slider, db;
    };
    for (Case c : {Case{1.0f, 0.0f}, Case{0.5f, -40.0f}, Case{0.0f, -80.0f}, Case{0.25f, -60.0f}}) {
        EXPECT_FLOAT_EQ(SliderToDecibels(c.slider), c.db) << c.slider;
        EXPECT_FLOAT_EQ(DecibelsToSlider(c.db), c.slider) << c.db;
    }
}

// Each test gets its own data folder, a fresh profile and an empty canvas, and builds the screen
// it needs with Instance(). Presses go through the UI input by label, so a control that cannot be
// found fails the test.
class SettingsPopupTest : public UITest {
protected:
    // The quit flag, mixers and template library are shared by the whole process, so they are
    // cleared before use as well as after: a test must not see levels or templates left by an
    // earlier one.
    void SetUp() override {
        UITest::SetUp();
        Log::SetEchoToStderr(false);
        Application::ResetQuit();
        AudioMixers::Clear();
        TemplateLibrary::Get().Clear();
        TemplateLibrary::Get().SetSearchRoot(std::string(QMX_TEST_CONTENT_DIR) + "/templates");
        // The profile must exist before any template is instantiated, as the popup and the notice
        // work on PlayerData.
        PlayerData::Create();
        canvas = scene->CreateEntity("LoadoutScreen");
        canvas->AddComponent<Canvas>();
    }
    void TearDown() override {
        UITest::TearDown();
        TemplateLibrary::Get().Clear();
        AudioMixers::Clear();
        Application::ResetQuit();
        Log::SetEchoToStderr(true);
    }
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns void.
    // A missing template therefore comes back as null.
    Entity* Instance(const char* name) {
        const Template* t = TemplateLibrary::Get().Find(name);
        EXPECT_NE(t, nullptr) << name;
        return t ? scene->Instantiate(*t, canvas) : nullptr;
    }
    // A failed ASSERT here leaves only Press(), not the test that called it: the test is marked
    // failed but goes on to its next line.
    void Press(const std::string& label) {
        glm::vec2 at;
        ASSERT_TRUE(ui.FindControl(label, at)) << label;
        Tap(at);
    }
    static float Level(const char* parameter) {
        float db = 1.0f;
        // The starting 1 dB lies above the scale's top of 0 dB, so if GetFloat writes nothing the
        // comparison fails instead of passing as full volume.
        AudioMixers::Get("Main")->GetFloat(parameter, db);
        return db;
    }
    // As a member it is built before SetUp() runs and destroyed after TearDown(), so the folder
    // outlasts everything the test does with it.
    TempDataDir data;
    Entity* canvas = nullptr;
};

TEST_F(SettingsPopupTest, ASliderSetsItsLevelAtOnceAndTheProfileKeepsItFromClose) {
    Entity* popup = Instance("SettingPopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->ActiveSelf()) << "hidden until the loadout opens it";
    // Set before the popup is activated: the slider must take its position from the mixer when the
    // popup opens.
    AudioMixers::Get("Main")->SetFloat("MasterSFXVolume", -80.0f);
    popup->SetActive(true);
    Frames(1);
    auto* settings = popup->GetComponent<SettingPopup>();
    EXPECT_FLOAT_EQ(settings->masterSFXSlider->value, 0.0f) << "-80 dB shows as 0";
    EXPECT_FLOAT_EQ(settings->masterSlider->value, 1.0f) << "0 dB shows as 1";
    ASSERT_TRUE(ui.SetSliderValue("MusicSlider", 0.5f));
    EXPECT_FLOAT_EQ(Level("MusicVolume"), -40.0f) << "heard at once";
    EXPECT_FLOAT_EQ(PlayerData::Get().musicVolume, -40.0f);
    // Reads the file back over the profile in memory, which drops the unsaved -40 dB. The mixer
    // and the slider are not touched.
    PlayerData::Reload();
    EXPECT_NE(PlayerData::Get().musicVolume, -40.0f) << "not saved while the slider moves";
    // A second, different value, so that the -60 dB found after closing can only come from this
    // move: 80 * 0.25 - 80.
    ASSERT_TRUE(ui.SetSliderValue("MusicSlider", 0.25f));
    Press("Close");
    EXPECT_FALSE(popup->ActiveSelf());
    PlayerData::Reload();
    EXPECT_FLOAT_EQ(PlayerData::Get().musicVolume, -60.0f) << "saved on close";
    // Moves only the handle and leaves the mixer at -60 dB. Without this the slider would still
    // stand at 0.25 and the check after reopening would prove nothing.
    settings->musicSlider->SetValueWithoutNotify(1.0f);
    popup->SetActive(true);
    EXPECT_FLOAT_EQ(settings->musicSlider->value, 0.25f) << "reopened, it shows the mixer's level";
}

TEST_F(SettingsPopupTest, DeletingDataKeepsScoresNameTermsAndVolumesAndNoChangesNothing) {
    PlayerData& p = PlayerData::Get();
    // What a deletion must clear and what it must keep are both given values unlike a new
    // profile's, so a field wrongly kept or wrongly reset shows up below.
    p.coins = 1234;
    p.premium = 56;
    p.consumables[ConsumableType::EXTRALIFE] = 3;
    p.characters = {"Redmond", "Blue"};
    p.characterAccessories = {"Redmond:Party Hat"};
    p.themes = {"Day", "Dusk"};
    p.usedTheme = 1;
    p.ftueLevel = 2;
    p.rank = 4;
    p.InsertScore(900, "Ann");
    p.previousName = "Ann";
    p.licenceAccepted = true;
    p.masterVolume = -10.0f;
    p.musicVolume = -20.0f;
    p.masterSFXVolume = -30.0f;
    // Written to the file, since the checks after "No" and "Yes" both reload from it.
    p.Save();
    Entity* popup = Instance("SettingPopup");
    popup->SetActive(true);
    Frames(1);
    Press("Delete data");
    Entity* confirm = popup->FindChild("DeleteConfirmation");
    ASSERT_TRUE(confirm->ActiveSelf());
    Press("No");
    EXPECT_FALSE(confirm->ActiveSelf());
    PlayerData::Reload();
    EXPECT_EQ(PlayerData::Get().coins, 1234) << "No changes nothing";
    EXPECT_EQ(PlayerData::Get().themes.size(), 2u);

    Press("Delete data");
    Press("Yes");
    EXPECT_FALSE(confirm->ActiveSelf());
    PlayerData::Reload();  // what the file now holds
    const PlayerData& n = PlayerData::Get();
    EXPECT_EQ(n.coins, 0);
    EXPECT_EQ(n.premium, 0);
    EXPECT_TRUE(n.consumables.empty());
    // A deletion does not leave empty lists here: the starting character and theme remain, and
    // usedTheme goes from 1 back to 0 along with the loss of "Dusk".
    EXPECT_EQ(n.characters, std::vector<std::string>{"Redmond"});
    EXPECT_TRUE(n.characterAccessories.empty());
    EXPECT_EQ(n.themes, std::vector<std::string>{"Day"});
    EXPECT_EQ(n.usedTheme, 0);
    EXPECT_EQ(n.ftueLevel, 0);
    EXPECT_EQ(n.rank, 0);
    ASSERT_EQ(n.highscores.size(), 1u);
    EXPECT_EQ(n.highscores[0].score, 900);
    EXPECT_EQ(n.previousName, "Ann");
    EXPECT_TRUE(n.licenceAccepted);
    EXPECT_FLOAT_EQ(n.masterVolume, -10.0f);
    EXPECT_FLOAT_EQ(n.musicVolume, -20.0f);
    EXPECT_FLOAT_EQ(n.masterSFXVolume, -30.0f);
}

// "Controls" and "Accessibility" open the main menu's own pages above the popup; what is
// changed there is saved to settings.json, and closing a page leaves the popup open.
TEST_F(SettingsPopupTest, TheOptionPagesOpenAboveThePopupAndSaveWhatChanges) {
    // Loaded from the test's folder, so that what the pages save lands in the file read back
    // below.
    PlayerOptions::Load(data.path);
    Entity* popup = Instance("SettingPopup");
    popup->SetActive(true);
    Frames(1);
    struct Page {
        const char* button;
        const char* panel;
    };
    for (Page page :
         {Page{"Controls", "ControlsPanel"}, Page{"Accessibility", "AccessibilityPanel"}}) {
        SCOPED_TRACE(page.button);
        Entity* panel = popup->FindChild(page.panel);
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->ActiveSelf());
        Press(page.button);
        EXPECT_TRUE(panel->ActiveSelf());
        if (std::string(page.button) == "Controls") {
            Frames(1);
            Text* jumpKeys = panel->FindChild("ControlsWindow")
                                 ->FindChild("Rows")
                                 ->FindChild("Jump")
                                 ->FindChild("KeyJump")
                                 ->FindChild("Keys")
                                 ->GetComponent<Text>();
            EXPECT_FALSE(jumpKeys->text.empty()) << "the page shows the keys";
        } else {
            Press("Reduce motion");
            EXPECT_TRUE(PlayerOptions::Get().reduceMotion);
            // A separate object filled straight from the file, so the check sees what was written
            // and not the shared options in memory.
            PlayerOptions reread;
            std::string warning;
            ASSERT_TRUE(reread.Read(data.File(PlayerOptions::k_FileName), warning));
            EXPECT_TRUE(reread.reduceMotion) << "saved at once";
        }
        Press("Close");  // the page's: the popup's own is under the page
        EXPECT_FALSE(panel->ActiveSelf());
        EXPECT_TRUE(popup->ActiveSelf());
    }
    // The options are shared by the whole process: defaults are put back and applied, or reduced
    // motion would carry over into later tests.
    PlayerOptions::Get() = PlayerOptions{};
    ApplyPlayerOptions(PlayerOptions::Get());
}

// The Controls page as the game's template lays it out: a key button waits for the next key
// and binds it (saved at once); a key two actions share shows on both rows; Escape on the
// keyboard or B on a pad gives up waiting (a pad-only player must not be stuck there), with
// the key unchanged and the page's Close usable again; "Reset" restores the defaults.
TEST_F(SettingsPopupTest, TheControlsPageRebindsShowsClashesGivesUpOnEscapeOrBAndResets) {
    PlayerOptions::Load(data.path);
    InputSystem input;
    VirtualPad& pad = input.VirtualGamepad();
    pad.Connect(true);
    engine->AddSystem(&input);
    UISystem::inputPump = PumpInput;
    Entity* panel = Instance("ControlsPanel");
    panel->SetActive(true);
    Frames(1);
    auto* page = panel->GetComponentInChildren<ControlsPage>();
    ASSERT_NE(page, nullptr);
    Entity* rows = panel->FindChild("ControlsWindow")->FindChild("Rows");
    // Reads a label from an action's row. "Keys" lies one level deeper, inside the button named
    // "Key" plus the action (KeyJump for Jump), while "Pad" and "Conflict" are children of the row
    // itself.
    auto shown = [&](const char* action, const char* child) {
        Entity* row = rows->FindChild(action);
        Entity* e = std::string(child) == "Keys"
                        ? row->FindChild(std::string("Key") + action)->FindChild("Keys")
                        : row->FindChild(child);
        // A button's name is kept on one line (no-break spaces); read as plain spaces.
        std::string t = e->GetComponent<Text>()->text;
        // A no-break space is two bytes in UTF-8, hence the length of 2. Each turn removes one, so
        // the loop ends when none is left.
        for (size_t at; (at = t.find("\xc2\xa0")) != std::string::npos;) t.replace(at, 2, " ");
        return t;
    };
    Button* close = panel->FindChild("ControlsWindow")->FindChild("Close")->GetComponent<Button>();
    // Press and release fall in separate frames, so the page has a frame in which the key is down.
    auto key = [&](Key k) {
        input.Queue().KeyDown(k);
        Frames(1);
        input.Queue().KeyUp(k);
        Frames(1);
    };
    // A reference to the live options, so later checks through it see each change without fetching
    // them again.
    const PlayerOptions& o = PlayerOptions::Get();
    EXPECT_EQ(shown("Jump", "Keys"), "Up, Space");
    EXPECT_EQ(shown("Jump", "Pad"), "A, D-pad up, Stick up");

    Press("KeyJump");
    EXPECT_EQ(page->Awaiting(), "Jump");
    EXPECT_EQ(shown("Jump", "Keys"), "Press a key...");
    EXPECT_FALSE(close->IsInteractable());
    key(Key::W);
    // The new key replaces the action's whole list: Up and Space are both gone, not joined by W.
    EXPECT_EQ(ControlActions::KeysFor(o, "Jump"), std::vector<Key>{Key::W});
    EXPECT_EQ(shown("Jump", "Keys"), "W");
    EXPECT_TRUE(close->IsInteractable());
    PlayerOptions reread;
    std::string warning;
    ASSERT_TRUE(reread.Read(data.File(PlayerOptions::k_FileName), warning));
    EXPECT_EQ(reread.keys["Jump"], std::vector<Key>{Key::W}) << "saved at once";

    // Left still belongs to the action "Left", so both rows must name each other, while Jump, now
    // on W alone, shows no clash.
    Press("KeySlide");
    key(Key::Left);
    EXPECT_EQ(shown("Slide", "Conflict"), "Also Left");
    EXPECT_EQ(shown("Left", "Conflict"), "Also Slide");
    EXPECT_EQ(shown("Jump", "Conflict"), "");

    // std::function lets two lambdas of different types share one array. They capture by reference
    // and run only while the test's locals are alive.
    struct GiveUp {
        const char* what;
        std::function<void()> press;
    } giveUps[] = {
        {"Escape", [&] { key(Key::Escape); }},
        {"the pad's B",
         [&] {
             pad.Press(PadButton::B);
             Frames(2);
         }},
    };
    for (const GiveUp& g : giveUps) {
        Press("KeyJump");
        ASSERT_EQ(page->Awaiting(), "Jump") << g.what;
        g.press();
        EXPECT_EQ(page->Awaiting(), "") << g.what;
        // Jump was bound to W above. Had Escape been taken as the new key, this label would have
        // changed.
        EXPECT_EQ(shown("Jump", "Keys"), "W") << g.what;
        EXPECT_TRUE(close->IsInteractable()) << g.what;
        EXPECT_TRUE(panel->ActiveSelf()) << g.what << ": giving up does not close the page";
    }

    // The touch layout's button switches the swipes both ways, saved at once.
    Text* layout = panel->FindChild("ControlsWindow")
                       ->FindChild("TouchLayout")
                       ->FindChild("TouchLabel")
                       ->GetComponent<Text>();
    EXPECT_EQ(layout->text, "Swipes: standard");
    Press("TouchLayout");
    EXPECT_EQ(o.touchLayout, TouchLayout::Sideways);
    EXPECT_EQ(layout->text, "Swipes: sideways lanes");
    ASSERT_TRUE(reread.Read(data.File(PlayerOptions::k_FileName), warning));
    EXPECT_EQ(reread.touchLayout, TouchLayout::Sideways);
    Press("TouchLayout");
    EXPECT_EQ(o.touchLayout, TouchLayout::Standard);

    Press("Reset");
    // An empty map means defaults: the stored keys hold only what was rebound, and the rows show
    // "Up, Space" again without an entry for Jump.
    EXPECT_TRUE(PlayerOptions::Get().keys.empty());
    EXPECT_EQ(shown("Jump", "Keys"), "Up, Space");
    EXPECT_EQ(shown("Slide", "Conflict"), "");
    // The input system is a local of this test, so the pump is unhooked and the engine lets go of
    // its pointer before it goes out of scope.
    UISystem::inputPump = nullptr;
    engine->RemoveSystem(&input);
    PlayerOptions::Get() = PlayerOptions{};
    ApplyPlayerOptions(PlayerOptions::Get());
}

TEST_F(SettingsPopupTest, TheTermsShowUntilAcceptedOnceAndRefusingQuitsCleanly) {
    Entity* notice = Instance("LicenceNotice");
    ASSERT_NE(notice, nullptr);
    Frames(1);
    EXPECT_TRUE(notice->ActiveSelf()) << "a new profile has not accepted";
    Press("Refuse");
    EXPECT_TRUE(Application::IsQuitRequested());
    EXPECT_EQ(Application::ExitCode(), 0);
    // Clears the request so the test can go on to accept. Refusing leaves the notice up, which is
    // why "Accept" can still be pressed.
    Application::ResetQuit();
    Press("Accept");
    EXPECT_FALSE(notice->ActiveSelf());
    // Drops the profile in memory and creates it again, so the acceptance seen next must have come
    // from the file.
    PlayerData::ResetForTests();  // a later start
    PlayerData::Create();
    EXPECT_TRUE(PlayerData::Get().licenceAccepted);
    Entity* again = Instance("LicenceNotice");
    // The second notice gets a frame, as the first did, before it is judged: it has to find the
    // saved acceptance and hide itself.
    Frames(1);
    EXPECT_FALSE(again->ActiveSelf()) << "accepted once: never shown again";
}

}  // namespace qmx::test
