/*
 * Shows and edits the key bindings and touch layout held in PlayerOptions. BeginRebind stores an
 * action name in m_Awaiting, and Update then polls until a key arrives or UICancel ends the wait.
 * Edits end in Changed, which saves, applies and redraws. The close button is off during a wait,
 * so code that ends one must both clear m_Awaiting and enable the button.
 */
#include "ui/ControlsPage.h"

#include <cctype>

#include "platform/app/App.h"
#include "platform/input/Input.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UISystem.h"
#include "profile/ControlActions.h"
#include "profile/OptionsApply.h"
#include "profile/PlayerOptions.h"

namespace qmx {

QMX_REGISTER_COMPONENT(ControlsPage)

namespace {
const App::Registrar s_Methods([] {
    // The UI value's string carries the name of the action to rebind.
    UIMethods::Register<ControlsPage>(
        "ControlsPage.Rebind", [](ControlsPage& p, const UIValue& v) { p.BeginRebind(v.s); });
    UIMethods::Register<ControlsPage>("ControlsPage.Reset",
                                      [](ControlsPage& p, const UIValue&) { p.ResetToDefaults(); });
    UIMethods::Register<ControlsPage>(
        "ControlsPage.ToggleTouchLayout",
        [](ControlsPage& p, const UIValue&) { p.ToggleTouchLayout(); });
});

// "up" -> "Up", "pagedown" -> "Pagedown": key names as a player reads them.
std::string KeyLabel(Key k) {
    std::string s = KeyName(k);
    // The cast to unsigned char is required: std::toupper is undefined for a negative char.
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

// "D-pad left" -> "D-pad\u00a0left": a narrow page wraps the list between buttons, never
// inside a button's name.
std::string OneLine(const char* label) {
    std::string out;
    for (const char* c = label; *c; ++c) {
        if (*c == ' ')
            out += "\xc2\xa0";
        else
            out += *c;
    }
    return out;
}

template <class T, class F>
std::string Join(const std::vector<T>& items, F label) {
    std::string out;
    // The separator is added once `out` holds text, so "Up" and "W" give "Up, W" and an empty list
    // gives an empty string.
    for (const T& item : items) out += (out.empty() ? "" : ", ") + std::string(label(item));
    return out;
}

// Tries the child's own Text first, then one below it, so a plain label and a button with a
// caption both work. A missing row, child or Text is skipped silently.
void SetText(Entity* row, const std::string& child, const std::string& value) {
    if (Entity* e = row ? row->FindChild(child) : nullptr) {
        Text* t = e->GetComponent<Text>();
        if (!t) t = e->GetComponentInChildren<Text>();
        if (t) t->text = value;
    }
}

}  // namespace

void ControlsPage::OnEnable() {
    m_Awaiting.clear();
    Refresh();
}

void ControlsPage::OnDisable() {
    m_Awaiting.clear();
    // Needed when the page is closed during a wait: OnEnable clears only the name and would leave
    // the button off.
    if (Button* b = closeButton.Get()) b->interactable = true;
}

void ControlsPage::BeginRebind(const std::string& action) {
    // A second call during a wait simply moves the wait to the new action.
    m_Awaiting = action;
    if (Button* b = closeButton.Get()) b->interactable = false;
    Refresh();
}

void ControlsPage::ResetToDefaults() {
    PlayerOptions::Get().ResetControls();
    Changed();
}

void ControlsPage::ToggleTouchLayout() {
    TouchLayout& t = PlayerOptions::Get().touchLayout;
    t = t == TouchLayout::Standard ? TouchLayout::Sideways : TouchLayout::Standard;
    Changed();
}

void ControlsPage::Changed() {
    const PlayerOptions& o = PlayerOptions::Get();
    o.Save();
    ApplyPlayerOptions(o);
    Refresh();
}

void ControlsPage::Update() {
    if (m_Awaiting.empty()) return;
    // The key pressed now is the action's, not the menus'.
    if (UISystem* ui = UISystem::Get()) ui->SwallowKeys();
    // Escape, or a pad's B: a player without a keyboard is never stuck here.
    if (Input::GetButtonDown("UICancel")) {
        // Handled before the key scan, and the return below keeps the cancelling key from being
        // bound.
        m_Awaiting.clear();
        if (Button* b = closeButton.Get()) b->interactable = true;
        Refresh();
        return;
    }
    // Starts at 1, so key value 0 is never bound. If several keys go down in one frame, the lowest
    // value wins.
    for (int i = 1; i < k_KeyCount; ++i) {
        Key k = static_cast<Key>(i);
        if (!Input::GetKeyDown(k)) continue;
        // Copied because the name is still needed as the map key after the clear. The clear must
        // come before Changed, whose Refresh would otherwise show the prompt instead of the new
        // key.
        std::string action = m_Awaiting;
        m_Awaiting.clear();
        if (Button* b = closeButton.Get()) b->interactable = true;
        // Replaces whatever keys the action had with this one.
        PlayerOptions::Get().keys[action] = {k};
        Changed();
        return;
    }
}

void ControlsPage::Refresh() {
    const PlayerOptions& o = PlayerOptions::Get();
    Entity* root = rows.Get();
    for (const ControlAction& a : ControlActions::Defaults()) {
        Entity* row = root ? root->FindChild(a.name) : nullptr;
        if (!row) continue;
        // For an action named "Jump" the path is "KeyJump/Keys".
        SetText(row, (std::string("Key") + a.name + "/Keys").c_str(),
                m_Awaiting == a.name ? "Press a key..."
                                     : Join(ControlActions::KeysFor(o, a.name), KeyLabel));
        SetText(row, "Pad", Join(a.pads, [](PadButton b) { return OneLine(PadButtonLabel(b)); }));
        std::vector<std::string> clash = ControlActions::Conflicts(o, a.name);
        SetText(row, "Conflict",
                clash.empty() ? "" : "Also " + Join(clash, [](const std::string& s) { return s; }));
    }
    if (Text* t = touchLayoutLabel.Get())
        t->text =
            o.touchLayout == TouchLayout::Sideways ? "Swipes: sideways lanes" : "Swipes: standard";
}

}  // namespace qmx
