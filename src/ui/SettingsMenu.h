#pragma once
// The optional resolution, volume, quality and full-screen menu. When it starts it lists the
// device's resolutions ("1920 x 1080") in the drop-down and selects the one matching the
// screen. The volume is the level of whatever group the mixer's "volume" names (the main
// menu's: the game's master level, so a move is heard at once); `ShowLevels` puts the slider
// where that level is, and `Save` keeps the levels heard in the profile, as the settings popup
// does when it closes. The full-screen box follows the real state (the browser may refuse or
// leave full screen by itself); where no resolution can be chosen (the browser) the
// resolution row is hidden.
#include <string>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/data/ComponentMacro.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Toggle.h"

namespace qmx {

struct ScreenResolution {
    int width = 0;
    int height = 0;
};

class SettingsMenu : public Component {
    QMX_COMPONENT(SettingsMenu)
    AudioMixer* mixer = nullptr;  // its exposed "volume"
    Ref<Dropdown> resDropdown;
    Ref<Slider> volumeSlider;      // optional: shown at the mixer's level by ShowLevels
    Ref<Toggle> fullScreenToggle;  // optional: ticked while the screen is full
    Ref<Entity> resolutionRow;     // optional: hidden with the drop-down where it means nothing
    std::vector<ScreenResolution> resolutions;
    int resolutionIndex = 0;

    static void DeclareSettings(Settings<SettingsMenu>& s);

    void SetRes(int index);
    void SetVolume(float value);  // the mixer's "volume" = value x 4
    void SetQuality(int index);
    void SetFullscreen(bool fullScreen);
    // The slider at the mixer's "volume" / 4 (without notifying: showing is not a change).
    void ShowLevels();
    // The game mixer's three levels into the profile, saved.
    void Save();
    // Reads the device's resolutions and fills the drop-down (done once when it starts).
    void BuildResolutionList();

    // --- the device, kept in one place (DeviceDisplay.cpp)
    static std::vector<ScreenResolution> DeviceResolutions();
    static void ApplyResolution(int width, int height, bool fullScreen);
    static void ApplyFullScreen(bool fullScreen);
    static bool ResolutionsApply();

protected:
    void Start() override;
    void Update() override;
};

}  // namespace qmx
