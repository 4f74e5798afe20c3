/*
 * Ties named toggles to bool fields of PlayerOptions through one table that both directions share.
 * OnEnable copies the options into the toggles; Start adds listeners that pass each flip to Set,
 * which writes the field, saves and applies.
 */
#include "ui/AccessibilityPage.h"

#include <string>

#include "platform/ui/Toggle.h"
#include "profile/OptionsApply.h"
#include "profile/PlayerOptions.h"

namespace qmx {

QMX_REGISTER_COMPONENT(AccessibilityPage)

namespace {
// The toggle string is both the child's name under `toggles` and the key Set compares.
struct Option {
    const char* toggle;
    bool PlayerOptions::*field;
};
constexpr Option k_Options[] = {
    {"Reduce motion", &PlayerOptions::reduceMotion},
    {"Hazard outlines", &PlayerOptions::hazardOutlines},
    {"Bigger text", &PlayerOptions::biggerText},
    {"Hold to slide", &PlayerOptions::holdToSlide},
    {"Assist", &PlayerOptions::assist},
};
}  // namespace

void AccessibilityPage::OnEnable() {
    Entity* root = toggles.Get();
    if (!root) return;
    const PlayerOptions& o = PlayerOptions::Get();
    for (const Option& opt : k_Options)
        if (Entity* e = root->FindChild(opt.toggle))
            if (Toggle* t = e->GetComponent<Toggle>()) t->SetIsOn(o.*opt.field, false);
}

void AccessibilityPage::Start() {
    Entity* root = toggles.Get();
    if (!root) return;
    for (const Option& opt : k_Options)
        if (Entity* e = root->FindChild(opt.toggle))
            if (Toggle* t = e->GetComponent<Toggle>()) {
                std::string name = opt.toggle;
                // Added here because OnEnable would add another listener at every opening, and one
                // flip would then save several times.
                t->onValueChanged.AddListener([this, name](const UIValue& v) { Set(name, v.b); });
            }
    OnEnable();
}

void AccessibilityPage::Set(const std::string& name, bool on) {
    PlayerOptions& o = PlayerOptions::Get();
    // A name that matches no entry changes no field, but the options are still saved and applied.
    for (const Option& opt : k_Options)
        if (name == opt.toggle) o.*opt.field = on;
    o.Save();
    ApplyPlayerOptions(o);
}

}  // namespace qmx
