#include "platform/ui/RectTransform.h"

namespace qmx {

UIRect RectTransform::Compute(const UIRect& parent, float scale) const {
    return Place(parent, scale, anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition);
}

UIRect RectTransform::Place(const UIRect& parent, float scale, glm::vec2 anchorMin,
                            glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 sizeDelta,
                            glm::vec2 anchoredPosition) {
    glm::vec2 size = parent.Size();
    glm::vec2 aMin = parent.min + size * anchorMin;
    glm::vec2 aMax = parent.min + size * anchorMax;
    glm::vec2 rectSize = (aMax - aMin) + sizeDelta * scale;
    glm::vec2 pivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition * scale;
    UIRect r;
    r.min = pivotPos - rectSize * pivot;
    r.max = r.min + rectSize;
    return r;
}

void RectTransform::SetOffsets(glm::vec2 min, glm::vec2 max) {
    // Edges: rect.min = aMin + min, rect.max = aMax + max (anchor span measured in the parent).
    // sizeDelta = max - min; the pivot point moves by the pivot-weighted blend of both edges.
    sizeDelta = max - min;
    anchoredPosition = min + (max - min) * pivot;
}

void RectTransform::Awake() {
    if (!std::isnan(offsetMin.x) || !std::isnan(offsetMax.x)) {
        glm::vec2 mn = std::isnan(offsetMin.x) ? glm::vec2(0.0f) : offsetMin;
        glm::vec2 mx = std::isnan(offsetMax.x) ? glm::vec2(0.0f) : offsetMax;
        SetOffsets(mn, mx);
        offsetMin = offsetMax = glm::vec2(NAN);
    }
}

}  // namespace qmx
