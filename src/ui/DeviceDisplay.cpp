// What the settings menu asks of the device: its resolutions, mode changes and the mixer.
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "ui/SettingsMenu.h"

#include "platform/app/Window.h"

namespace qmx {

namespace {
float g_MixerVolume = 0.0f;
}

std::vector<ScreenResolution> SettingsMenu::DeviceResolutions() {
    std::vector<ScreenResolution> out;
    for (const Resolution& r : Window::Resolutions()) out.push_back({r.width, r.height});
    if (out.empty()) out.push_back({Screen::width, Screen::height});
    return out;
}

void SettingsMenu::ApplyResolution(int width, int height, bool fullScreen) {
    Window::SetResolution(width, height, fullScreen);
}

void SettingsMenu::ApplyFullScreen(bool fullScreen) {
    Window::SetFullScreen(fullScreen);
}

void SettingsMenu::SetMixerVolume(float value) {
    g_MixerVolume = value;
    Log::Info("Mixer volume " + std::to_string(value));
}

float SettingsMenu::LastMixerVolume() {
    return g_MixerVolume;
}

}  // namespace qmx
