#pragma once
// A clickable control: `onClick` runs when a press that began on it is released on it, or on
// Enter while it is selected.
#include <functional>

#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace qmx {

class Button : public Selectable {
    QMX_COMPONENT(Button)
    UIEvent onClick;
    // Escape (the pad's B) clicks it while a tap on it would reach it: a dialog's "Close".
    bool cancel = false;

    static void DeclareSettings(Settings<Button>& s) {
        DeclareSelectable(s);
        s.Field("onClick", &Button::onClick).Field("cancel", &Button::cancel);
    }

    void AddListener(std::function<void()> fn) {
        onClick.AddListener([fn = std::move(fn)](const UIValue&) { fn(); });
    }
    // Clicks it as the pointer would (ignored when not interactable or not active).
    void Click();

    void OnPointerClick(const PointerEvent&) override { Click(); }
    void OnSubmit() override { Click(); }
};

// 0..1 or minValue..maxValue, dragged along its fill area; `fillRect` and `handleRect` follow.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
template <>
struct EnumNames<SliderDirection> {
    static constexpr const char* const names[] = {"LeftToRight", "RightToLeft", "BottomToTop",
                                                  "TopToBottom"};
    static constexpr int count = 4;
};

class Slider : public Selectable {
    QMX_COMPONENT(Slider)
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    float value = 0.0f;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UIEvent onValueChanged;

    static void DeclareSettings(Settings<Slider>& s) {
        DeclareSelectable(s);
        s.Field("minValue", &Slider::minValue)
            .Field("maxValue", &Slider::maxValue)
            .Field("wholeNumbers", &Slider::wholeNumbers)
            .Field("value", &Slider::value)
            .Field("direction", &Slider::direction)
            .Field("fillRect", &Slider::fillRect)
            .Field("handleRect", &Slider::handleRect)
            .Field("onValueChanged", &Slider::onValueChanged);
    }

    // Clamped (and rounded with wholeNumbers); onValueChanged runs when it changes and notify.
    void SetValue(float v, bool notify = true);
    void SetValueWithoutNotify(float v) { SetValue(v, false); }
    float NormalizedValue() const;
    void SetNormalizedValue(float n, bool notify = true);

    void OnPointerDown(const PointerEvent& e) override { DragTo(e.position); }
    void OnDrag(const PointerEvent& e) override { DragTo(e.position); }
    void OnKey(UIKey key) override;
    // The rectangle in window pixels that the value spans (the fill's or handle's parent).
    UIRect TrackRect() const;

protected:
    void Awake() override { UpdateVisuals(); }

private:
    void DragTo(glm::vec2 p);
    void UpdateVisuals();
};

}  // namespace qmx
