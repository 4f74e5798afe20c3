/*
 * Picks one tint from the control's state flags and moves the target graphic's stateTint towards
 * it, at once or over several calls.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/core/Entity.h"

namespace qmx {

Graphic* Selectable::TargetGraphic() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetEntity() ? GetEntity()->GetComponent<Graphic>() : nullptr;
}

void Selectable::UpdateVisual(float dt, bool instant) {
    Graphic* g = TargetGraphic();
    if (!g) return;
    glm::vec4 want = !IsInteractable() ? colors.disabledColor
                     : m_Pressed       ? colors.pressedColor
                     : m_Hover         ? colors.highlightedColor
                     : m_Selected      ? colors.selectedColor
                                       : colors.normalColor;
    if (instant || colors.fadeDuration <= 0.0f) {
        g->stateTint = want;
        return;
    }
    // Each call covers a share of the gap that is left: with dt 0.02 and a fade of 0.08 a quarter
    // of it, so the change slows as it nears the target.
    float t = std::clamp(dt / colors.fadeDuration, 0.0f, 1.0f);
    g->stateTint = glm::mix(g->stateTint, want, t);
}

void Selectable::OnDisable() {
    m_Hover = m_Pressed = false;
    UpdateVisual(0.0f, true);
}

}  // namespace qmx
