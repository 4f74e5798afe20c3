/*
 * Keeps a selected index into a list of strings and runs the pop-up that changes it. Show only
 * sets a flag; LayoutList then computes the entry rectangles for a window size, and DrawList and
 * PressList work from those same rectangles, so layout has to come first. Keys and presses change
 * the selection through SetValue, which clamps it, refreshes the caption and may notify.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/render/Overlay.h"
#include "platform/ui/UIShapes.h"

namespace qmx {

void Dropdown::ClearOptions() {
    options.clear();
    // No event is sent, and the caption keeps its text until RefreshShownValue runs.
    value = 0;
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
}

void Dropdown::SetValue(int v, bool notify) {
    int n = static_cast<int>(options.size());
    // std::clamp needs its low bound at or below the high one, so an empty list is handled apart
    // and gives 0.
    v = n == 0 ? 0 : std::clamp(v, 0, n - 1);
    bool changed = v != value;
    value = v;
    RefreshShownValue();
    if (changed && notify) onValueChanged.Invoke(UIValue::Of(value));
}

void Dropdown::RefreshShownValue() {
    Text* caption = captionText.Get();
    if (!caption) return;
    if (value >= 0 && value < static_cast<int>(options.size()))
        caption->text = options[value];
    else
        caption->text.clear();
}

void Dropdown::Show() {
    if (!IsInteractable() || options.empty()) return;
    m_Expanded = true;
}

void Dropdown::OnPointerClick(const PointerEvent&) {
    if (m_Expanded)
        Hide();
    else
        Show();
}

void Dropdown::OnSubmit() {
    if (m_Expanded)
        Hide();
    else
        Show();
}

bool Dropdown::OnCancel() {
    if (!m_Expanded) return false;
    Hide();
    return true;
}

void Dropdown::OnKey(UIKey key) {
    // The selection moves even while the list is closed, and the clamp in SetValue stops it at the
    // first and last entry.
    if (key == UIKey::Down) SetValue(value + 1);
    if (key == UIKey::Up) SetValue(value - 1);
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    // Otherwise the list would still be open when the control is enabled again.
    m_Expanded = false;
}

void Dropdown::LayoutList(glm::vec2 screen) {
    m_ItemRects.clear();
    if (!m_Expanded) return;
    auto* rt = GetEntity()->GetComponent<RectTransform>();
    if (!rt) return;
    UIRect own = rt->ScreenRect();
    float itemH = own.Size().y;
    float below = screen.y - own.max.y, above = own.min.y;
    // Opens downwards whenever the whole list fits there, even if there is more room above.
    bool down = below >= above || below >= itemH * options.size();
    float room = std::max(down ? below : above, itemH);
    // Entries shrink to fit the room (down to a readable minimum); any past that are cut.
    float minH = std::max(20.0f, itemH * 0.5f);
    // With 40-pixel entries, ten options and 100 pixels of room, an even share is 10; the minimum
    // raises it to 20, so five entries show.
    float h = std::clamp(room / std::max<size_t>(options.size(), 1), std::min(minH, itemH), itemH);
    size_t shown = std::min(options.size(), static_cast<size_t>(room / h));
    float total = h * shown;
    m_ListRect.min = {own.min.x, down ? own.max.y : own.min.y - total};
    m_ListRect.max = {own.max.x, m_ListRect.min.y + total};
    for (size_t i = 0; i < shown; ++i)
        m_ItemRects.push_back(
            {{own.min.x, m_ListRect.min.y + h * i}, {own.max.x, m_ListRect.min.y + h * (i + 1)}});
    Text* caption = captionText.Get();
    float size = itemFontSize > 0.0f ? itemFontSize : caption ? caption->fontSize : 24.0f;
    m_ItemPx = std::min(size * rt->CanvasScale(), h * 0.7f);
}

void Dropdown::DrawList(glm::vec2 pointer) {
    if (!m_Expanded || m_ItemRects.empty()) return;
    Overlay::Rect(m_ListRect.min - glm::vec2(2.0f), m_ListRect.max + glm::vec2(2.0f),
                  {0, 0, 0, 0.35f});
    Overlay::Rect(m_ListRect.min, m_ListRect.max, listColor);
    // A font size of one unit, drawn with m_ItemPx as the scale, makes the labels m_ItemPx pixels
    // in size.
    m_ItemText.fontSize = 1.0f;
    m_ItemText.alignment = TextAnchor::MiddleLeft;
    m_ItemText.horizontalOverflow = HorizontalWrapMode::Overflow;
    m_ItemText.color = itemTextColor;
    Text* caption = captionText.Get();
    if (caption) m_ItemText.font = caption->font;
    for (size_t i = 0; i < m_ItemRects.size(); ++i) {
        UIRect r = m_ItemRects[i];
        if (static_cast<int>(i) == value || r.Contains(pointer))
            Overlay::Rect(r.min, r.max,
                          static_cast<int>(i) == value
                              ? itemHighlightColor
                              : itemHighlightColor * glm::vec4(1, 1, 1, 0.45f));
        m_ItemText.text = options[i];
        UIRect inner{{r.min.x + m_ItemPx * 0.5f, r.min.y}, {r.max.x - m_ItemPx * 0.5f, r.max.y}};
        m_ItemText.Draw({inner, m_ItemPx, glm::vec4(1.0f)});
    }
}

void Dropdown::PressList(glm::vec2 p) {
    for (size_t i = 0; i < m_ItemRects.size(); ++i)
        if (m_ItemRects[i].Contains(p)) {
            // Closed before SetValue, so an onValueChanged listener finds IsExpanded already
            // false.
            Hide();
            SetValue(static_cast<int>(i));
            return;
        }
    Hide();
}

}  // namespace qmx
