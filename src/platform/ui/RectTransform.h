#pragma once
// Where a UI element sits inside its parent's rectangle, in canvas units (y down):
// anchors (fractions of the parent), pivot (fraction of itself), size delta (size beyond the
// anchors' span) and anchored position (the pivot's offset from the anchors' reference point).
// `offsetMin` / `offsetMax` (edges relative to the anchor corners) may be given instead of size
// delta and anchored position; they are converted when the element wakes.
// The entity's local scale scales the element (and its children) around the pivot.
#include <cmath>
#include <glm/glm.hpp>

#include "platform/data/ComponentType.h"

namespace qmx {

struct UIRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

class RectTransform : public Component {
    QMX_COMPONENT(RectTransform)
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 sizeDelta{100.0f, 100.0f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 offsetMin{NAN, NAN};
    glm::vec2 offsetMax{NAN, NAN};
    // A canvas lays its children out inside the screen's safe area (clear of a notch and a home
    // bar); a child with this set is laid out against the whole screen instead: backdrops that
    // should reach the edges. Only a canvas's direct children use it.
    bool ignoreSafeArea = false;

    static void DeclareSettings(Settings<RectTransform>& s) {
        s.Field("anchorMin", &RectTransform::anchorMin)
            .Field("anchorMax", &RectTransform::anchorMax)
            .Field("pivot", &RectTransform::pivot)
            .Field("sizeDelta", &RectTransform::sizeDelta)
            .Field("anchoredPosition", &RectTransform::anchoredPosition)
            .Field("offsetMin", &RectTransform::offsetMin)
            .Field("offsetMax", &RectTransform::offsetMax)
            .Field("ignoreSafeArea", &RectTransform::ignoreSafeArea);
    }

    // The element's rectangle inside a parent rectangle. `scale` converts canvas units to the
    // parent's units (window pixels per canvas unit when the parent is in pixels).
    UIRect Compute(const UIRect& parent, float scale = 1.0f) const;
    static UIRect Place(const UIRect& parent, float scale, glm::vec2 anchorMin, glm::vec2 anchorMax,
                        glm::vec2 pivot, glm::vec2 sizeDelta, glm::vec2 anchoredPosition);
    // Stretches to the parent with the given edge offsets.
    void SetOffsets(glm::vec2 min, glm::vec2 max);
    void Stretch() { anchorMin = {0, 0}, anchorMax = {1, 1}, SetOffsets({0, 0}, {0, 0}); }

    // Result of the last layout, in window pixels (valid after the UI system's first pass).
    const UIRect& ScreenRect() const { return m_ScreenRect; }
    float CanvasScale() const { return m_CanvasScale; }
    void SetLayout(const UIRect& screen, float canvasScale) {
        m_ScreenRect = screen;
        m_CanvasScale = canvasScale;
    }

protected:
    void Awake() override;

private:
    UIRect m_ScreenRect;
    float m_CanvasScale = 1.0f;
};

// On a screen taller than wide, the element beside it takes these places instead of its
// RectTransform's: one screen can lay itself out across a wide window and down a phone held
// upright. (Pivot and size keep their meaning; only the layout reads them.)
class PortraitRect : public Component {
    QMX_COMPONENT(PortraitRect)
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 sizeDelta{100.0f, 100.0f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};

    static void DeclareSettings(Settings<PortraitRect>& s) {
        s.Field("anchorMin", &PortraitRect::anchorMin)
            .Field("anchorMax", &PortraitRect::anchorMax)
            .Field("pivot", &PortraitRect::pivot)
            .Field("sizeDelta", &PortraitRect::sizeDelta)
            .Field("anchoredPosition", &PortraitRect::anchoredPosition);
    }
    UIRect Compute(const UIRect& parent, float scale = 1.0f) const {
        return RectTransform::Place(parent, scale, anchorMin, anchorMax, pivot, sizeDelta,
                                    anchoredPosition);
    }
};

}  // namespace qmx
