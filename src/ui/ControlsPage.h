#pragma once
// The "Controls" page: each runner action with its keys and gamepad buttons, and a key button
// per action that takes the next key pressed as the action's key (Escape, or a pad's B, gives
// up). A key bound to two actions shows on both rows; "Reset" restores the default keys; the
// touch layout button switches between the two swipe layouts. Changes are saved to
// settings.json and put into effect at once.
//
// Rows: children of `rows` named by action ("Jump"), each with children "Keys" (a Button with
// a Text), "Pad" (Text) and "Conflict" (Text).
#include <string>

#include "platform/data/ComponentType.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace qmx {

class ControlsPage : public Component {
    QMX_COMPONENT(ControlsPage)
    Ref<Entity> rows;
    Ref<Text> touchLayoutLabel;
    Ref<Button> closeButton;  // not clickable while a key is awaited (Escape gives up instead)

    static void DeclareSettings(Settings<ControlsPage>& s) {
        s.Field("rows", &ControlsPage::rows)
            .Field("touchLayoutLabel", &ControlsPage::touchLayoutLabel)
            .Field("closeButton", &ControlsPage::closeButton);
    }

    // Waits for the key for this action.
    void BeginRebind(const std::string& action);
    void ResetToDefaults();
    void ToggleTouchLayout();
    const std::string& Awaiting() const { return m_Awaiting; }
    // Shows the options' current state.
    void Refresh();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Changed();
    std::string m_Awaiting;
};

}  // namespace qmx
