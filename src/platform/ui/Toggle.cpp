/*
 * Sets an on/off state and its graphic together; with notify false this works silently, even while
 * not interactable.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/Entity.h"

namespace qmx {

void Toggle::SetIsOn(bool on, bool notify) {
    if (!IsInteractable() && notify) return;
    bool changed = on != isOn;
    isOn = on;
    UpdateGraphic();
    if (changed && notify) onValueChanged.Invoke(UIValue::Of(isOn));
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn);
}

}  // namespace qmx
