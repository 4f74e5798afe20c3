#include "platform/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "platform/core/PrintableText.h"
#include "platform/core/Time.h"
#include "platform/render/Font.h"

namespace qmx {
namespace {
size_t PrevBoundary(const std::string& s, size_t i) {
    if (i == 0) return 0;
    --i;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return i;
}
size_t NextBoundary(const std::string& s, size_t i) {
    if (i >= s.size()) return s.size();
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}
}  // namespace

size_t InputField::CodepointCount(std::string_view s) const {
    size_t n = 0;
    for (size_t i = 0; i < s.size();) {
        DecodeUtf8(s, i);
        ++n;
    }
    return n;
}

std::string InputField::Clean(std::string_view value) const {
    std::string v;
    size_t count = 0;
    for (size_t i = 0; i < value.size();) {
        size_t start = i;
        DecodeUtf8(value, i);
        // One line of printable text: no control character (a newline, a tab), no direction
        // mark, no byte that is not UTF-8.
        if (!IsPrintableText(value.substr(start, i - start))) continue;
        if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
        v.append(value.substr(start, i - start));
        ++count;
    }
    return v;
}

void InputField::ReplaceText(std::string_view value, size_t caret) {
    if (!m_Focused) return;
    std::string v = Clean(value);
    // The caret on a code point boundary inside what was kept.
    caret = std::min(caret, v.size());
    while (caret > 0 && caret < v.size() && (static_cast<unsigned char>(v[caret]) & 0xC0) == 0x80)
        --caret;
    m_Caret = caret;
    m_BlinkStart = Time::RealtimeSinceStartup();
    if (v == text) return;
    text = std::move(v);
    onValueChanged.Invoke(UIValue::Of(text));
}

void InputField::SetText(const std::string& value) {
    std::string v = Clean(value);
    bool changed = v != text;
    text = std::move(v);
    m_Caret = text.size();
    Refresh();
    if (changed) onValueChanged.Invoke(UIValue::Of(text));
}

void InputField::Focus() {
    if (m_Focused) return;
    m_Focused = true;
    m_Before = text;
    m_Caret = text.size();
    m_BlinkStart = Time::RealtimeSinceStartup();
}

void InputField::EndEdit() {
    if (!m_Focused) return;
    m_Focused = false;
    Refresh();
    onEndEdit.Invoke(UIValue::Of(text));
}

void InputField::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) Focus();
}
void InputField::OnSelect() {
    if (IsInteractable()) Focus();
}
void InputField::OnDeselect() {
    EndEdit();
}
// Enter ends an edit, and on a field that is not being edited starts one (keyboard players
// come back to a field they left).
void InputField::OnSubmit() {
    if (m_Focused)
        EndEdit();
    else if (IsInteractable())
        Focus();
}

bool InputField::OnCancel() {
    if (!m_Focused) return false;
    if (text != m_Before) {
        text = m_Before;
        onValueChanged.Invoke(UIValue::Of(text));
    }
    EndEdit();
    return true;
}

void InputField::OnText(std::string_view typed) {
    if (!m_Focused) return;
    std::string before = text;
    for (size_t i = 0; i < typed.size();) {
        size_t start = i;
        DecodeUtf8(typed, i);
        // Control characters come as keys; direction marks and broken UTF-8 are no text.
        if (!IsPrintableText(typed.substr(start, i - start))) continue;
        if (characterLimit > 0 && CodepointCount(text) >= static_cast<size_t>(characterLimit))
            break;
        text.insert(m_Caret, typed.substr(start, i - start));
        m_Caret += i - start;
    }
    m_BlinkStart = Time::RealtimeSinceStartup();
    if (text != before) onValueChanged.Invoke(UIValue::Of(text));
}

void InputField::OnKey(UIKey key) {
    if (!m_Focused) return;
    m_Caret = std::min(m_Caret, text.size());
    m_BlinkStart = Time::RealtimeSinceStartup();
    switch (key) {
        case UIKey::Backspace:
            if (m_Caret > 0) {
                size_t p = PrevBoundary(text, m_Caret);
                text.erase(p, m_Caret - p);
                m_Caret = p;
                onValueChanged.Invoke(UIValue::Of(text));
            }
            break;
        case UIKey::Delete:
            if (m_Caret < text.size()) {
                size_t n = NextBoundary(text, m_Caret);
                text.erase(m_Caret, n - m_Caret);
                onValueChanged.Invoke(UIValue::Of(text));
            }
            break;
        case UIKey::Left:
            m_Caret = PrevBoundary(text, m_Caret);
            break;
        case UIKey::Right:
            m_Caret = NextBoundary(text, m_Caret);
            break;
        case UIKey::Home:
            m_Caret = 0;
            break;
        case UIKey::End:
            m_Caret = text.size();
            break;
        default:
            break;
    }
}

// A text box stretched across the field keeps room at its right for the counter only while the
// counter shows; otherwise its right inset mirrors its left one, so a name that fits the field
// is not cut short for a counter that is not there.
void InputField::FitTextBox(RectTransform& rt, bool counting) {
    if (!counterText.Get() || rt.anchorMin.x != 0.0f || rt.anchorMax.x != 1.0f) return;
    glm::vec2 min = rt.anchoredPosition - rt.sizeDelta * rt.pivot;
    glm::vec2 max = min + rt.sizeDelta;
    if (std::isnan(m_CountingRight)) m_CountingRight = max.x;
    float right = counting ? m_CountingRight : std::max(m_CountingRight, -min.x);
    if (right != max.x) rt.SetOffsets(min, {right, max.y});
}

bool InputField::CaretVisible() const {
    if (!m_Focused) return false;
    double t = Time::RealtimeSinceStartup() - m_BlinkStart;
    return std::fmod(t, 1.0) < 0.6;
}

void InputField::Refresh() {
    m_Caret = std::min(m_Caret, text.size());
    if (Graphic* p = placeholder.Get()) p->GetEntity()->SetActive(text.empty() && !m_Focused);
    Text* t = textComponent.Get();
    m_CaretRect = {};
    if (!t) return;
    auto* rt = t->GetEntity()->GetComponent<RectTransform>();
    Font* f = Font::Get(t->font);
    if (!rt || !f) {
        t->text = text;
        return;
    }
    const bool counting = counterText.Get() && m_Focused && characterLimit > 0;
    FitTextBox(*rt, counting);
    if (Text* counter = counterText.Get()) {
        counter->GetEntity()->SetActive(counting);
        if (counting) {
            std::string used = std::to_string(CodepointCount(text));
            used += "/";
            used += std::to_string(characterLimit);
            if (counter->text != used) counter->text = used;
        }
    }
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    if (!m_Focused) {
        // The whole text; the Text cuts it with "…" when it does not fit.
        t->ellipsis = true;
        if (t->text != text) t->text = text;
        return;
    }
    t->ellipsis = false;
    // While editing, as much as fits round the caret: the part up to it, then what follows.
    // The box as this layout will place it (its last placement may predate FitTextBox).
    UIRect r = rt->ScreenRect();
    if (auto* own = GetEntity()->GetComponent<RectTransform>())
        r = rt->Compute(own->ScreenRect(), own->CanvasScale());
    // At the size the Text draws the whole text (best fit shrinks it, bigger text grows it):
    // a name that fits once shrunk shows whole while typed too.
    if (t->text != text) t->text = text;
    t->Layout(r, rt->CanvasScale());
    const float px = t->PixelSize();
    float avail = r.Size().x;
    size_t begin = 0, end = m_Caret;
    while (begin < end &&
           f->MeasureWidth(std::string_view(text).substr(begin, end - begin), px) > avail)
        begin = NextBoundary(text, begin);
    while (end < text.size()) {
        size_t n = NextBoundary(text, end);
        if (f->MeasureWidth(std::string_view(text).substr(begin, n - begin), px) > avail) break;
        end = n;
    }
    if (m_Shown.size() != end - begin ||
        m_Shown.compare(0, std::string::npos, text, begin, end - begin) != 0)
        m_Shown.assign(text, begin, end - begin);
    if (t->text != m_Shown) t->text = m_Shown;
    {
        // The part shown may be drawn at another size than the whole (best fit again).
        t->Layout(r, rt->CanvasScale());
        const float drawn = t->PixelSize();
        float x = f->MeasureWidth(std::string_view(text).substr(begin, m_Caret - begin), drawn);
        UIRect b = t->TextBounds();
        float h = f->LineHeight(drawn);
        float cy = r.Center().y;
        m_CaretRect.min = {b.min.x + x, cy - h * 0.5f};
        m_CaretRect.max = {b.min.x + x + std::max(1.0f, px * 0.07f), cy + h * 0.5f};
    }
}

}  // namespace qmx
