#pragma once
// A one-line text field. A click selects it and starts editing; typed text goes in at the
// caret (up to `characterLimit` code points, 0: no limit); Backspace and Delete remove, Left,
// Right, Home and End move the caret. Enter, or selecting something else, ends the edit
// (`onEndEdit` with the text); Escape restores the text from before the edit and ends it.
// `textComponent` shows the text: while editing, the part round the caret; otherwise the
// whole text, ending in "…" when it is too long to fit (the Text's ellipsis). `placeholder`
// shows while the text is empty; `counterText`, when set, shows "used/limit" while editing, so
// the player sees the limit before reaching it; the text's box leaves the counter room only
// while it shows.
#include <cmath>
#include <string>

#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"

namespace qmx {

class InputField : public Selectable {
    QMX_COMPONENT(InputField)
    std::string text;
    int characterLimit = 0;
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    Ref<Text> counterText;
    glm::vec4 caretColor{0.1f, 0.1f, 0.1f, 1.0f};
    UIEvent onValueChanged;
    UIEvent onEndEdit;

    static void DeclareSettings(Settings<InputField>& s) {
        DeclareSelectable(s);
        s.Field("text", &InputField::text)
            .Field("characterLimit", &InputField::characterLimit)
            .Field("textComponent", &InputField::textComponent)
            .Field("placeholder", &InputField::placeholder)
            .Field("counterText", &InputField::counterText)
            .Field("caretColor", &InputField::caretColor)
            .Field("onValueChanged", &InputField::onValueChanged)
            .Field("onEndEdit", &InputField::onEndEdit);
    }

    bool IsFocused() const { return m_Focused; }
    // Replaces the text (cut to the limit); onValueChanged runs when it changes.
    void SetText(const std::string& value);
    // The text cut to one line and the limit.
    std::string Clean(std::string_view value) const;
    size_t CaretPosition() const { return m_Caret; }  // byte offset
    // While editing: the whole text as a platform editor holds it (a phone keyboard's
    // composition, autocorrect), the caret at byte offset `caret`; cut to the limit.
    void ReplaceText(std::string_view value, size_t caret);

    // Refreshes the shown text and placeholder (the UI system calls it every layout).
    void Refresh();
    // The caret's rectangle in window pixels while focused (empty otherwise).
    UIRect CaretRect() const { return m_CaretRect; }
    bool CaretVisible() const;

    void OnPointerClick(const PointerEvent&) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnSubmit() override;
    bool OnCancel() override;
    void OnText(std::string_view typed) override;
    void OnKey(UIKey key) override;
    bool WantsKeyboard() const override { return m_Focused; }

private:
    void Focus();
    void EndEdit();
    void FitTextBox(RectTransform& textBox, bool counting);
    size_t CodepointCount(std::string_view s) const;

    bool m_Focused = false;
    size_t m_Caret = 0;
    std::string m_Before;  // text when the edit began (Escape restores it)
    std::string m_Shown;
    UIRect m_CaretRect;
    double m_BlinkStart = 0.0;
    float m_CountingRight = NAN;  // the text box's right offset as designed, beside the counter
};

}  // namespace qmx
