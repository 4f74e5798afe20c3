#pragma once
// The root of a UI tree. Scales a reference resolution to the window: with `ScaleWithScreenSize`
// the scale blends, in log space, between the width ratio (match 0) and the height ratio
// (match 1), so one layout serves a 1280x720 desktop and a 390x844 phone alike. `Expand` and
// `Shrink` take the smaller or larger ratio. Canvases draw in `sortOrder`, then creation order.
#include <glm/glm.hpp>

#include "platform/data/ComponentType.h"

namespace qmx {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize, Expand, Shrink };
template <>
struct EnumNames<CanvasScaleMode> {
    static constexpr const char* const names[] = {"ConstantPixelSize", "ScaleWithScreenSize",
                                                  "Expand", "Shrink"};
    static constexpr int count = 4;
};

class Canvas : public Component {
    QMX_COMPONENT(Canvas)
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.5f;
    float scaleFactor = 1.0f;  // ConstantPixelSize
    int sortOrder = 0;

    static void DeclareSettings(Settings<Canvas>& s);

    // Window pixels per canvas unit for a screen of this size.
    float ScaleFor(glm::vec2 screen) const;
};

// Fades and blocks a subtree: alpha multiplies every colour below; with `interactable` off
// the controls below ignore the pointer; with `blocksRaycasts` off nothing below is hit.
class CanvasGroup : public Component {
    QMX_COMPONENT(CanvasGroup)
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    static void DeclareSettings(Settings<CanvasGroup>& s);
};

// Clips the drawing and the pointer hits of its subtree to its rectangle.
class RectMask : public Component {
    QMX_COMPONENT(RectMask)
};

}  // namespace qmx
