// What the settings menu asks of the device: its resolutions, mode changes and the mixer.
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "ui/SettingsMenu.h"

#if __has_include("platform/app/Window.h")
#include "platform/app/Window.h"
#define QMX_HAS_WINDOW 1
#endif

namespace qmx {

namespace {
float g_MixerVolume = 0.0f;
}

std::vector<ScreenResolution> SettingsMenu::DeviceResolutions() {
    std::vector<ScreenResolution> out;
#ifdef QMX_HAS_WINDOW
    for (const Resolution& r : Window::Resolutions()) out.push_back({r.width, r.height});
#endif
    if (out.empty()) out.push_back({Screen::width, Screen::height});
    return out;
}

void SettingsMenu::ApplyResolution(int width, int height, bool fullScreen) {
#ifdef QMX_HAS_WINDOW
    Window::SetResolution(width, height, fullScreen);
#else
    Screen::width = width;
    Screen::height = height;
    Screen::fullScreen = fullScreen;
#endif
}

void SettingsMenu::ApplyFullScreen(bool fullScreen) {
#ifdef QMX_HAS_WINDOW
    Window::SetFullScreen(fullScreen);
#else
    Screen::fullScreen = fullScreen;
#endif
}

void SettingsMenu::SetMixerVolume(float value) {
    g_MixerVolume = value;
    Log::Info("Mixer volume " + std::to_string(value));
}

float SettingsMenu::LastMixerVolume() {
    return g_MixerVolume;
}

}  // namespace qmx
