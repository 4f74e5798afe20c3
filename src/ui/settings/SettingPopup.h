#pragma once
// The loadout's settings popup: three volume sliders (master, music, effects) that set the
// mixer's exposed levels at once, so a change is heard while the slider moves, and write them
// into the profile, which is saved when the popup closes. "Delete data" opens the
// confirmation. "Controls" and "Accessibility" open the option pages of the main menu's
// settings (the same templates, shown above the popup by its content). With a world board,
// "Online" beside "Delete data" turns sharing ranked runs on and off.
#include "platform/audio/AudioMixer.h"
#include "platform/core/Ref.h"
#include "platform/data/ComponentType.h"

namespace qmx {

class DataDeleteConfirmation;
class LoadoutState;
class Slider;

class SettingPopup : public Component {
    QMX_COMPONENT(SettingPopup)
    AudioMixer* mixer = nullptr;  // exposes "MasterVolume", "MusicVolume", "MasterSFXVolume"
    Ref<Slider> masterSlider;
    Ref<Slider> musicSlider;
    Ref<Slider> masterSFXSlider;
    Ref<LoadoutState> loadoutState;  // the runner scene's "Loadout" when not set
    Ref<DataDeleteConfirmation> confirmationPopup;

    static void DeclareSettings(Settings<SettingPopup>& s);

    void Open();
    void UpdateUI();
    void MasterVolumeChangeValue(float s);
    void MusicVolumeChangeValue(float s);
    void MasterSFXVolumeChangeValue(float s);
    void Close();
    void DeleteData();
    // "Online": shares ranked runs with the world board, or stops (shown with a board only).
    void ToggleOnline();

    float masterVolume() const { return m_MasterVolume; }
    float musicVolume() const { return m_MusicVolume; }
    float masterSFXVolume() const { return m_MasterSFXVolume; }

protected:
    void Awake() override;
    void OnEnable() override;

private:
    AudioMixer* Mixer() const;
    void ShowOnline();
    float m_MasterVolume = 0.0f;
    float m_MusicVolume = 0.0f;
    float m_MasterSFXVolume = 0.0f;
};

}  // namespace qmx
