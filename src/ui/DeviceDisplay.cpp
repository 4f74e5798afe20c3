// What the settings menu asks of the device: its resolutions and mode changes.
#include "platform/core/Screen.h"
#include "ui/SettingsMenu.h"

#include "platform/host/Window.h"

namespace qmx {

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

bool SettingsMenu::ResolutionsApply() {
    return Window::ResolutionsApply();
}

}  // namespace qmx
