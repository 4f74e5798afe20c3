#pragma once
// Web-link buttons: open an address in the system browser (only http and https addresses are
// handed on; anything else is refused with a warning).
#include <string>

#include "platform/data/ComponentType.h"

namespace qmx {

// The maker's web page, the default of the link buttons.
inline constexpr const char* k_MakerWebsite = "https://wexlor.example/";

class OpenURL : public Component {
    QMX_COMPONENT(OpenURL)
    std::string websiteAddress;
    static void DeclareSettings(Settings<OpenURL>& s) {
        s.Field("websiteAddress", &OpenURL::websiteAddress);
    }
    void OpenURLOnClick();
};

namespace Wexlor {
// Registered as "Wexlor.ButtonOpenURL".
class ButtonOpenURL : public Component {
    QMX_COMPONENT(ButtonOpenURL)
    std::string url = k_MakerWebsite;
    static void DeclareSettings(Settings<ButtonOpenURL>& s) { s.Field("url", &ButtonOpenURL::url); }
    void OpenUrl();
};
}  // namespace Wexlor

// Hands an address to the desktop's browser (xdg-open, as one argument, no shell).
bool OpenInSystemBrowser(const std::string& url);

}  // namespace qmx
