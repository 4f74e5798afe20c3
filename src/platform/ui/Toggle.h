#pragma once
// An on/off control: a click flips `isOn`; `graphic` (a check mark) shows while on and
// `onValueChanged` receives the new state.
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace qmx {

class Toggle : public Selectable {
    QMX_COMPONENT(Toggle)
    bool isOn = false;
    Ref<Graphic> graphic;
    UIEvent onValueChanged;

    static void DeclareSettings(Settings<Toggle>& s) {
        DeclareSelectable(s);
        s.Field("isOn", &Toggle::isOn)
            .Field("graphic", &Toggle::graphic)
            .Field("onValueChanged", &Toggle::onValueChanged);
    }

    void SetIsOn(bool on, bool notify = true);
    void OnPointerClick(const PointerEvent&) override { SetIsOn(!isOn); }
    void OnSubmit() override { SetIsOn(!isOn); }

protected:
    void Awake() override { UpdateGraphic(); }

private:
    void UpdateGraphic();
};

}  // namespace qmx
