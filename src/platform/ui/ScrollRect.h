#pragma once
// A view that scrolls its `content` up and down inside its own rectangle (put a RectMask
// beside it so the content is clipped to it). The content hangs from the view's top edge and
// is as tall as its children reach; the offset stays between 0 and what does not fit.
// A drag scrolls it, whether it starts on the view or on a control inside it (the UI system
// hands the press over once the pointer has moved past `dragThreshold`, so that control is
// not clicked); the mouse wheel scrolls it while the pointer is over it.
#include <glm/glm.hpp>

#include "platform/ui/Selectable.h"

namespace qmx {

class RectTransform;

class ScrollRect : public Selectable {
    QMX_COMPONENT(ScrollRect)
    Ref<RectTransform> content;
    float wheelStep = 60.0f;      // canvas units per wheel notch
    float dragThreshold = 12.0f;  // window pixels before a press inside becomes a drag

    static void DeclareSettings(Settings<ScrollRect>& s) {
        DeclareSelectable(s);
        s.Field("content", &ScrollRect::content)
            .Field("wheelStep", &ScrollRect::wheelStep)
            .Field("dragThreshold", &ScrollRect::dragThreshold);
    }

    // Canvas units the content is moved up by.
    float Offset() const { return m_Offset; }
    void SetOffset(float offset);
    // How far it can scroll: content height less the view's, never below 0 (last layout).
    float MaxOffset() const;
    void Wheel(float notches);  // positive: towards the top
    // Scrolls the least needed so that a rectangle (window pixels, last layout) is in view.
    void ScrollIntoView(const UIRect& rect);

    // The UI system gives the press to the view when a drag starts on a control inside it.
    void BeginDrag(glm::vec2 pressPosition);
    void OnPointerDown(const PointerEvent& e) override { BeginDrag(e.pressPosition); }
    void OnDrag(const PointerEvent& e) override;

    // Keeps the content placed and the offset in range (the UI system, before each layout).
    void Arrange();

private:
    float ContentHeight() const;
    float ViewHeight() const;
    float m_Offset = 0.0f;
    float m_DragStartOffset = 0.0f;
    glm::vec2 m_DragStart{0.0f};
};

}  // namespace qmx
