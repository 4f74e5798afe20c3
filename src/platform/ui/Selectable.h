#pragma once
// Base of the controls: interactable flag, the graphic it tints, and the tint per state
// (normal, highlighted under the mouse, pressed, selected, disabled), faded over
// `fadeDuration` seconds of real time. The UI system calls the pointer and key handlers.
#include <glm/glm.hpp>
#include <string>
#include <string_view>

#include "platform/data/ComponentType.h"
#include "platform/ui/Graphic.h"

namespace qmx {

struct ColorBlock {
    glm::vec4 normalColor{1.0f};
    glm::vec4 highlightedColor{0.92f, 0.92f, 0.92f, 1.0f};
    glm::vec4 pressedColor{0.7f, 0.7f, 0.7f, 1.0f};
    glm::vec4 selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
    glm::vec4 disabledColor{0.6f, 0.6f, 0.6f, 0.5f};
    float fadeDuration = 0.08f;
    static void DeclareSettings(Settings<ColorBlock>& s) {
        s.Field("normalColor", &ColorBlock::normalColor)
            .Field("highlightedColor", &ColorBlock::highlightedColor)
            .Field("pressedColor", &ColorBlock::pressedColor)
            .Field("selectedColor", &ColorBlock::selectedColor)
            .Field("disabledColor", &ColorBlock::disabledColor)
            .Field("fadeDuration", &ColorBlock::fadeDuration);
    }
};

enum class UIKey { Enter, Escape, Backspace, Delete, Left, Right, Home, End, Up, Down, Tab };

struct PointerEvent {
    glm::vec2 position{0.0f};       // window pixels
    glm::vec2 pressPosition{0.0f};  // where the press began
};

class Selectable : public Component {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // default: the graphic on this entity
    ColorBlock colors;
    // Whether arrow keys and the d-pad can move the focus onto it (off for controls that have
    // their own key, such as a run's pause button, whose arrows steer the runner).
    bool navigable = true;
    // Takes the focus first when its screen appears (else the first in reading order).
    bool autoFocus = false;
    // What the web page must do itself inside the press's own event handler, where browsers
    // allow it ("fullScreen"); empty for a control the game alone answers.
    std::string pageAction;

    template <class T>
    static void DeclareSelectable(Settings<T>& s) {
        s.Field("interactable", &Selectable::interactable)
            .Field("targetGraphic", &Selectable::targetGraphic)
            .Field("colors", &Selectable::colors)
            .Field("navigable", &Selectable::navigable)
            .Field("autoFocus", &Selectable::autoFocus)
            .Field("pageAction", &Selectable::pageAction);
    }

    // Interactable itself and under no non-interactable group.
    bool IsInteractable() const { return interactable && m_GroupsAllow; }
    bool IsPressed() const { return m_Pressed; }
    bool IsHighlighted() const { return m_Hover; }
    bool IsSelected() const { return m_Selected; }
    Graphic* TargetGraphic() const;

    // --- called by the UI system
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnSubmit() {}                 // Enter while selected
    virtual bool OnCancel() { return false; }  // Escape while selected; true when used
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
    virtual void OnText(std::string_view) {}
    virtual void OnKey(UIKey) {}
    // Whether this control takes typed text and editing keys while selected.
    virtual bool WantsKeyboard() const { return false; }

    void SetStates(bool hover, bool pressed, bool selected) {
        m_Hover = hover;
        m_Pressed = pressed;
        m_Selected = selected;
    }
    void SetGroupsAllow(bool allow) { m_GroupsAllow = allow; }
    // Moves the target graphic's tint towards the state colour.
    void UpdateVisual(float dt, bool instant = false);

protected:
    void OnDisable() override;

private:
    bool m_Hover = false;
    bool m_Pressed = false;
    bool m_Selected = false;
    bool m_GroupsAllow = true;
};

}  // namespace qmx
