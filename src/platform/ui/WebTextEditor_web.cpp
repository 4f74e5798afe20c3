// The browser's text editor for UI text fields: while a field is edited, the page's hidden
// text input (web/page-loader.js) has the focus, so a phone shows its on-screen keyboard and
// composition, autocorrect and paste work as in any page. The input's whole value comes back
// as one typing step (InputQueue::ReplaceText), Enter or the keyboard's "Done" as Enter and
// Escape as Escape, all through the input queue, so they keep their order with everything else.
//
// Phones open their keyboard only for a focus given inside the touch's own handler, and the
// game learns of a tap a frame later: so the page asks qmx_text_field_at from its touchend
// handler whether the finger lifted on a text field a tap would reach (the same hit test, on
// the layout the player sees), and focuses the input there and then.
#include <emscripten.h>

#include "platform/core/Application.h"
#include "platform/core/Screen.h"
#include "platform/host/AppHooks.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace qmx {
namespace {

void FollowEdit(InputField* field) {
    if (!field) {
        EM_ASM({
            if (Module['qmxTextInput']) Module['qmxTextInput'].end();
        });
        return;
    }
    // Where the field is, in CSS pixels from the top-left: the input sits over it, so the
    // browser keeps it (and the caret) in view above the keyboard.
    UIRect r;
    if (auto* rt = field->GetEntity()->GetComponent<RectTransform>()) r = rt->ScreenRect();
    float s = Screen::dpiScale > 0 ? Screen::dpiScale : 1.0f;
    EM_ASM(
        {
            if (Module['qmxTextInput'])
                Module['qmxTextInput'].begin(UTF8ToString($0), $1, $2, $3, $4, $5, $6);
        },
        field->text.c_str(), field->characterLimit, static_cast<int>(field->CaretPosition()),
        r.min.x / s, r.min.y / s, r.Size().x / s, r.Size().y / s);
}

const AppHooks::Registrar s_Registrar([] {
    AppHooks::AddStartHook([](Engine&, const AppOptions&) {
        if (!Application::isHeadless) UISystem::onTextEdit = FollowEdit;
    });
    AppHooks::AddStopHook([] { UISystem::onTextEdit = nullptr; });
});

}  // namespace
}  // namespace qmx

extern "C" {

// The hidden input's value changed (typing, composition, autocorrect, paste): the whole text
// and the caret as a UTF-8 byte offset.
EMSCRIPTEN_KEEPALIVE void qmx_text_changed(const char* text, int caret) {
    if (qmx::InputSystem* s = qmx::InputSystem::Current(); s && text)
        s->Queue().ReplaceText(text, caret);
}

// Whether a tap at (x, y), CSS pixels from the canvas's top-left, would reach a text field.
EMSCRIPTEN_KEEPALIVE int qmx_text_field_at(double x, double y) {
    qmx::UISystem* ui = qmx::UISystem::Get();
    if (!ui) return 0;
    float s = qmx::Screen::dpiScale > 0 ? qmx::Screen::dpiScale : 1.0f;
    glm::vec2 p{static_cast<float>(x) * s, static_cast<float>(y) * s};
    return dynamic_cast<qmx::InputField*>(ui->ControlAt(p)) != nullptr ? 1 : 0;
}

// The hidden input ended the edit: 1 Enter or "Done" (keeps the text), 0 Escape (restores it).
EMSCRIPTEN_KEEPALIVE void qmx_text_done(int keep) {
    if (qmx::InputSystem* s = qmx::InputSystem::Current()) {
        qmx::Key k = keep ? qmx::Key::Enter : qmx::Key::Escape;
        s->Queue().KeyDown(k);
        s->Queue().KeyUp(k);
    }
}
}
