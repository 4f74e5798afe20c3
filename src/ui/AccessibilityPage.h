#pragma once
// The accessibility options page: toggles "Reduce motion", "Hazard outlines", "Bigger text",
// "Hold to slide" and "Assist" (children of `toggles` named so) show the player's options
// when it opens; flipping one saves settings.json and puts it into effect.
#include "platform/data/ComponentType.h"

namespace qmx {

class AccessibilityPage : public Component {
    QMX_COMPONENT(AccessibilityPage)
    Ref<Entity> toggles;

    static void DeclareSettings(Settings<AccessibilityPage>& s) {
        s.Field("toggles", &AccessibilityPage::toggles);
    }

    // Sets the option behind the toggle named `name`.
    void Set(const std::string& name, bool on);

protected:
    void OnEnable() override;
    void Start() override;
};

}  // namespace qmx
