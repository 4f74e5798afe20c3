/*
 * Runs button clicks and turns pointer positions, keys and direct calls into slider values. Drags
 * go through TrackRect and SetNormalizedValue, while keys add a step; both end in SetValue, which
 * limits the value, updates the visuals and may notify. UpdateVisuals expresses the value as
 * anchors, so the fill and handle follow their parent's size.
 */
#include "platform/ui/Button.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Entity.h"

namespace qmx {

void Button::Click() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke(UIValue::None());
}

float Slider::NormalizedValue() const {
    // Equal bounds would divide by zero. Swapped bounds still work: from 10 to 0, a value of 7
    // gives 0.3.
    if (maxValue == minValue) return 0.0f;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n, bool notify) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f), notify);
}

void Slider::SetValue(float v, bool notify) {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    // Compared after clamping and rounding, so with wholeNumbers a drag from 3 to 3.2 stays at 3
    // and sends no event.
    bool changed = v != value;
    value = v;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(UIValue::Of(value));
}

UIRect Slider::TrackRect() const {
    // The handle's parent wins over the fill's; the slider's own rectangle serves when neither has
    // a parent with a RectTransform.
    for (const Ref<RectTransform>* r : {&handleRect, &fillRect})
        if (RectTransform* t = r->Get())
            if (Entity* parent = t->GetEntity()->Parent())
                if (auto* pr = parent->GetComponent<RectTransform>()) return pr->ScreenRect();
    auto* own = GetEntity()->GetComponent<RectTransform>();
    return own ? own->ScreenRect() : UIRect{};
}

void Slider::DragTo(glm::vec2 p) {
    UIRect track = TrackRect();
    glm::vec2 size = track.Size();
    float n = 0.0f;
    switch (direction) {
        case SliderDirection::LeftToRight:
            n = size.x > 0 ? (p.x - track.min.x) / size.x : 0;
            break;
        case SliderDirection::RightToLeft:
            n = size.x > 0 ? (track.max.x - p.x) / size.x : 0;
            break;
        case SliderDirection::BottomToTop:
            // Window y runs down, so the distance is taken from the bottom edge: a track from 100
            // to 300 pressed at 250 gives 0.25.
            n = size.y > 0 ? (track.max.y - p.y) / size.y : 0;
            break;
        case SliderDirection::TopToBottom:
            n = size.y > 0 ? (p.y - track.min.y) / size.y : 0;
            break;
    }
    SetNormalizedValue(n);
}

void Slider::OnKey(UIKey key) {
    float step = wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f;
    bool horizontal =
        direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    float sign = 0.0f;
    if (horizontal && key == UIKey::Right) sign = 1.0f;
    if (horizontal && key == UIKey::Left) sign = -1.0f;
    if (!horizontal && key == UIKey::Up) sign = 1.0f;
    if (!horizontal && key == UIKey::Down) sign = -1.0f;
    if (reversed) sign = -sign;
    if (sign != 0.0f) SetValue(value + sign * step);
}

void Slider::UpdateVisuals() {
    float n = NormalizedValue();
    bool horizontal =
        direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    // Reversal here is against anchor space, where 0 is the top, so BottomToTop counts as reversed
    // although it does not in OnKey. At a quarter full its fill spans 0.75 to 1 and its handle
    // sits at 0.75.
    bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::BottomToTop;
    // Along the axis in y-down canvas space: "forward" runs right, or up for vertical sliders.
    int axis = horizontal ? 0 : 1;
    float pos = reversed ? 1.0f - n : n;
    if (RectTransform* f = fillRect.Get()) {
        if (!reversed) {
            f->anchorMin[axis] = 0.0f;
            f->anchorMax[axis] = pos;
        } else {
            f->anchorMin[axis] = pos;
            f->anchorMax[axis] = 1.0f;
        }
    }
    if (RectTransform* h = handleRect.Get()) h->anchorMin[axis] = h->anchorMax[axis] = pos;
}

}  // namespace qmx
