/*
 * Connects the menu's controls to the mixer, the quality level and the screen, through handlers
 * registered with the UI under string names. BuildResolutionList fills `resolutions` and the
 * drop-down in the same order, and SetRes later uses a drop-down index to read that list, so the
 * list has to be built first. Start builds it, Update copies the full-screen state into the box,
 * and ShowLevels and Save carry mixer levels to the slider and the profile.
 */
#include "ui/SettingsMenu.h"

#include "platform/core/Screen.h"
#include "platform/data/ComponentType.h"
#include "platform/host/AppHooks.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/UIEvent.h"
#include "profile/PlayerData.h"

namespace qmx {

QMX_REGISTER_COMPONENT(SettingsMenu)

void SettingsMenu::DeclareSettings(Settings<SettingsMenu>& s) {
    s.Field("mixer", &SettingsMenu::mixer)
        .Field("resDropdown", &SettingsMenu::resDropdown)
        .Field("volumeSlider", &SettingsMenu::volumeSlider)
        .Field("fullScreenToggle", &SettingsMenu::fullScreenToggle)
        .Field("resolutionRow", &SettingsMenu::resolutionRow)
        .Field("resolutionIndex", &SettingsMenu::resolutionIndex);
}

namespace {
const AppHooks::Registrar s_Methods([] {
    UIMethods::Register<SettingsMenu>("SettingsMenu.SetRes",
                                      [](SettingsMenu& m, const UIValue& v) { m.SetRes(v.i); });
    UIMethods::Register<SettingsMenu>("SettingsMenu.SetVolume",
                                      [](SettingsMenu& m, const UIValue& v) { m.SetVolume(v.f); });
    UIMethods::Register<SettingsMenu>("SettingsMenu.SetQuality",
                                      [](SettingsMenu& m, const UIValue& v) { m.SetQuality(v.i); });
    UIMethods::Register<SettingsMenu>(
        "SettingsMenu.SetFullscreen",
        [](SettingsMenu& m, const UIValue& v) { m.SetFullscreen(v.b); });
    UIMethods::Register<SettingsMenu>("SettingsMenu.ShowLevels",
                                      [](SettingsMenu& m, const UIValue&) { m.ShowLevels(); });
    UIMethods::Register<SettingsMenu>("SettingsMenu.Save",
                                      [](SettingsMenu& m, const UIValue&) { m.Save(); });
});
}  // namespace

void SettingsMenu::BuildResolutionList() {
    resolutions = DeviceResolutions();
    Dropdown* dd = resDropdown.Get();
    if (dd) dd->ClearOptions();
    std::vector<std::string> options;
    // The configured index stands when no entry has the screen's exact size. If several match, the
    // last wins: 1280 x 720 at positions 1 and 3 selects 3.
    int selected = resolutionIndex;
    for (size_t i = 0; i < resolutions.size(); ++i) {
        options.push_back(std::to_string(resolutions[i].width) + " x " +
                          std::to_string(resolutions[i].height));
        if (resolutions[i].width == Screen::width && resolutions[i].height == Screen::height)
            selected = static_cast<int>(i);
    }
    if (dd) {
        // The options go in before the value, which is an index into them.
        dd->AddOptions(options);
        dd->SetValue(selected, false);
        dd->RefreshShownValue();
    }
}

void SettingsMenu::Start() {
    BuildResolutionList();
    if (!ResolutionsApply()) {
        if (Dropdown* dd = resDropdown.Get()) dd->GetEntity()->SetActive(false);
        if (Entity* row = resolutionRow.Get()) row->SetActive(false);
    }
}

void SettingsMenu::Update() {
    // Written only when the two differ, and without notifying, so that showing the state is not
    // taken for a click and sent on to SetFullscreen.
    if (Toggle* t = fullScreenToggle.Get(); t && t->isOn != Screen::fullScreen)
        t->SetIsOn(Screen::fullScreen, /*notify*/ false);
}

void SettingsMenu::SetRes(int index) {
    // An index outside the list is ignored; while the list is empty that is every index.
    if (index < 0 || index >= static_cast<int>(resolutions.size())) return;
    // Passes on the current full-screen state, so that only the size is asked to change.
    ApplyResolution(resolutions[index].width, resolutions[index].height, Screen::fullScreen);
}

void SettingsMenu::SetVolume(float value) {
    // A slider at -10 sets -40. ShowLevels divides by the same 4, so the two must change together.
    if (mixer) mixer->SetFloat("volume", value * 4.0f);
}

void SettingsMenu::SetQuality(int index) {
    QualitySettings::SetQualityLevel(index, true);
}

void SettingsMenu::SetFullscreen(bool fullScreen) {
    ApplyFullScreen(fullScreen);
}

void SettingsMenu::ShowLevels() {
    float db = 0.0f;
    // The read comes last in the condition, so the slider moves only when a level was really
    // obtained: -40 puts it at -10.
    if (Slider* s = volumeSlider.Get(); s && mixer && mixer->GetFloat("volume", db))
        s->SetValueWithoutNotify(db / 4.0f);
}

void SettingsMenu::Save() {
    // Takes the mixer called "Main", not the `mixer` field; without it the profile is neither
    // changed nor saved.
    AudioMixer* game = AudioMixers::Get("Main");
    if (!game) return;
    PlayerData& p = PlayerData::Get();
    // The levels are read straight into the profile's own fields, so the save has to follow all
    // three.
    game->GetFloat("MasterVolume", p.masterVolume);
    game->GetFloat("MusicVolume", p.musicVolume);
    game->GetFloat("MasterSFXVolume", p.masterSFXVolume);
    p.Save();
}

}  // namespace qmx
