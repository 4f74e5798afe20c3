/*
 * Turns wheel notches, drags and requests to show a rectangle into one scroll offset, which is
 * written into the content's RectTransform. Sizes are read from the last layout in pixels and
 * divided by the canvas scale, so a new offset shows in the screen rectangles only after the next
 * layout. Wheel, OnDrag and ScrollIntoView all go through SetOffset, which clamps before Arrange
 * places the content.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>

#include "platform/core/Entity.h"
#include "platform/ui/RectTransform.h"

namespace qmx {

QMX_REGISTER_COMPONENT(ScrollRect)

namespace {
float Scale(const RectTransform* rt) {
    return rt && rt->CanvasScale() > 0.0f ? rt->CanvasScale() : 1.0f;
}
}  // namespace

float ScrollRect::ViewHeight() const {
    const auto* rt = GetEntity()->GetComponent<RectTransform>();
    return rt ? rt->ScreenRect().Size().y / Scale(rt) : 0.0f;
}

float ScrollRect::ContentHeight() const {
    RectTransform* c = content.Get();
    if (!c) return 0.0f;
    // As far down as an active child reaches below the content's top edge.
    float top = c->ScreenRect().min.y, bottom = top;
    // Top and bottom shift together as the content scrolls, so the height does not depend on the
    // offset.
    for (Entity* child : c->GetEntity()->Children())
        if (child->ActiveSelf())
            if (auto* rt = child->GetComponent<RectTransform>())
                bottom = std::max(bottom, rt->ScreenRect().max.y);
    return (bottom - top) / Scale(c);
}

float ScrollRect::MaxOffset() const {
    return std::max(0.0f, ContentHeight() - ViewHeight());
}

void ScrollRect::SetOffset(float offset) {
    m_Offset = std::clamp(offset, 0.0f, MaxOffset());
    Arrange();
}

void ScrollRect::Wheel(float notches) {
    SetOffset(m_Offset - notches * wheelStep);
}

void ScrollRect::ScrollIntoView(const UIRect& rect) {
    const auto* rt = GetEntity()->GetComponent<RectTransform>();
    if (!rt) return;
    const UIRect& view = rt->ScreenRect();
    float scale = Scale(rt);
    if (rect.min.y < view.min.y)
        SetOffset(m_Offset - (view.min.y - rect.min.y) / scale);
    else if (rect.max.y > view.max.y)
        SetOffset(m_Offset + (rect.max.y - view.max.y) / scale);
}

void ScrollRect::BeginDrag(glm::vec2 pressPosition) {
    m_DragStart = pressPosition;
    m_DragStartOffset = m_Offset;
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    const auto* rt = GetEntity()->GetComponent<RectTransform>();
    // Measured from the press rather than the last event: 40 pixels up at scale 2 gives the
    // starting offset plus 20.
    SetOffset(m_DragStartOffset + (m_DragStart.y - e.position.y) / Scale(rt));
}

void ScrollRect::Arrange() {
    RectTransform* c = content.Get();
    if (!c) return;
    // Clamped again here because the content may have shrunk since the offset was set.
    m_Offset = std::clamp(m_Offset, 0.0f, MaxOffset());
    c->anchorMin = {0.0f, 0.0f};
    c->anchorMax = {1.0f, 0.0f};
    c->pivot = {0.5f, 0.0f};
    c->anchoredPosition = {0.0f, -m_Offset};
}

}  // namespace qmx
