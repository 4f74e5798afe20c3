#pragma once
// A drop-down list: shows the selected option in `captionText`; a click opens the list over
// everything else (below the control, or above it when there is more room there), a click on
// an entry selects it and closes the list, a click elsewhere or Escape only closes it.
#include <string>
#include <vector>

#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"

namespace qmx {

class Dropdown : public Selectable {
    QMX_COMPONENT(Dropdown)
    std::vector<std::string> options;
    int value = 0;
    Ref<Text> captionText;
    glm::vec4 listColor{0.12f, 0.14f, 0.2f, 0.97f};
    glm::vec4 itemHighlightColor{0.3f, 0.55f, 0.95f, 1.0f};
    glm::vec4 itemTextColor{1.0f};
    float itemFontSize = 0.0f;  // canvas units; 0: the caption's size
    UIEvent onValueChanged;

    static void DeclareSettings(Settings<Dropdown>& s) {
        DeclareSelectable(s);
        s.Field("options", &Dropdown::options)
            .Field("value", &Dropdown::value)
            .Field("captionText", &Dropdown::captionText)
            .Field("listColor", &Dropdown::listColor)
            .Field("itemHighlightColor", &Dropdown::itemHighlightColor)
            .Field("itemTextColor", &Dropdown::itemTextColor)
            .Field("itemFontSize", &Dropdown::itemFontSize)
            .Field("onValueChanged", &Dropdown::onValueChanged);
    }

    void ClearOptions();
    void AddOptions(const std::vector<std::string>& more);
    // Clamped to the options; onValueChanged runs when it changes and notify.
    void SetValue(int v, bool notify = true);
    void RefreshShownValue();

    bool IsExpanded() const { return m_Expanded; }
    void Show();
    void Hide() { m_Expanded = false; }
    // While expanded: the entries' rectangles in window pixels (from the last layout).
    size_t VisibleItemCount() const { return m_ItemRects.size(); }
    UIRect ItemRect(size_t i) const { return m_ItemRects[i]; }
    UIRect ListRect() const { return m_ListRect; }

    // --- UI system
    void LayoutList(glm::vec2 screen);
    void DrawList(glm::vec2 pointer);
    // A press while expanded: selects the entry under it (if any) and closes the list.
    void PressList(glm::vec2 p);

    void OnPointerClick(const PointerEvent&) override;
    bool OnCancel() override;
    // Enter opens the list, and closes it on the entry chosen with up and down.
    void OnSubmit() override;
    void OnKey(UIKey key) override;

protected:
    void Start() override { RefreshShownValue(); }
    void OnDisable() override;

private:
    bool m_Expanded = false;
    std::vector<UIRect> m_ItemRects;
    UIRect m_ListRect;
    float m_ItemPx = 0.0f;
    Text m_ItemText;  // lays out and draws the entries' labels (never part of the world)
};

}  // namespace qmx
