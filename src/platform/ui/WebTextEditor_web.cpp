// The browser's text editor for UI text fields: while a field is edited, the page's hidden
// text input (web/page-loader.js) has the focus, so a phone shows its on-screen keyboard and
// composition, autocorrect and paste work as in any page. The input's whole value comes back
// as one typing step (InputQueue::ReplaceText), Enter or the keyboard's "Done" as Enter and
// Escape as Escape, all through the input queue, so they keep their order with everything else.
#include <emscripten.h>

#include "platform/app/AppHooks.h"
#include "platform/core/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/services/Application.h"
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

// The hidden input ended the edit: 1 Enter or "Done" (keeps the text), 0 Escape (restores it).
EMSCRIPTEN_KEEPALIVE void qmx_text_done(int keep) {
    if (qmx::InputSystem* s = qmx::InputSystem::Current()) {
        qmx::Key k = keep ? qmx::Key::Enter : qmx::Key::Escape;
        s->Queue().KeyDown(k);
        s->Queue().KeyUp(k);
    }
}
}
