// The browser's text editor for UI text fields: while a field is edited, the page's hidden
// text input (web/page-loader.js) has the focus, so a phone shows its on-screen keyboard and
// composition, autocorrect and paste work as in any page. The input's whole value comes back
// as one typing step (InputQueue::ReplaceText), Enter or the keyboard's "Done" as Enter and
// Escape as Escape, all through the input queue, so they keep their order with everything else.
//
// Phones open their keyboard only for a focus given inside the touch's own handler, and the
// game learns of a tap a frame later: so the page asks qmx_page_action_at from its touchend
// handler whether the finger lifted on a text field a tap would reach (the same hit test, on
// the layout the player sees), and focuses the input there and then. A control with a page
// action (full screen) is answered there too, as browsers allow it only inside the gesture.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/Screen.h"
#include "platform/host/AppHooks.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace qmx {
namespace {

// Where a field is, in CSS pixels from the top-left.
UIRect CssRect(InputField& field) {
    UIRect r;
    if (auto* rt = field.GetEntity()->GetComponent<RectTransform>()) r = rt->ScreenRect();
    float s = Screen::dpiScale > 0 ? Screen::dpiScale : 1.0f;
    r.min /= s;
    r.max /= s;
    return r;
}

void FollowEdit(InputField* field) {
    if (!field) {
        EM_ASM({
            if (Module['qmxTextInput']) Module['qmxTextInput'].end();
        });
        return;
    }
    // Where the field is, in CSS pixels from the top-left: the input sits over it, so the
    // browser keeps it (and the caret) in view above the keyboard.
    UIRect r = CssRect(*field);
    EM_ASM(
        {
            if (Module['qmxTextInput'])
                Module['qmxTextInput'].begin(UTF8ToString($0), $1, $2, $3, $4, $5, $6);
        },
        field->text.c_str(), field->characterLimit, static_cast<int>(field->CaretPosition()),
        r.min.x, r.min.y, r.Size().x, r.Size().y);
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

// The control a tap at (x, y), CSS pixels from the canvas's top-left, would reach, or null.
static qmx::Selectable* ControlAtCss(double x, double y) {
    qmx::UISystem* ui = qmx::UISystem::Get();
    if (!ui) return nullptr;
    float s = qmx::Screen::dpiScale > 0 ? qmx::Screen::dpiScale : 1.0f;
    return ui->ControlAt({static_cast<float>(x) * s, static_cast<float>(y) * s});
}

// What the page must do for a tap at (x, y) inside the tap's own handler: "text" on a text
// field (focus the input: the phone's keyboard), else the control's page action ("fullScreen"),
// else "".
EMSCRIPTEN_KEEPALIVE const char* qmx_page_action_at(double x, double y) {
    qmx::Selectable* c = ControlAtCss(x, y);
    if (!c || !c->IsInteractable()) return "";
    if (dynamic_cast<qmx::InputField*>(c)) return "text";
    return c->pageAction.c_str();
}

// The edited field's place now, "x,y,w,h" in CSS pixels (the page keeps its input over it as
// the screen is laid out again), or "" when no field is edited.
EMSCRIPTEN_KEEPALIVE const char* qmx_text_field_rect() {
    static std::string out;
    out.clear();
    qmx::UISystem* ui = qmx::UISystem::Get();
    qmx::InputField* f = ui ? ui->Editing() : nullptr;
    if (!f || !f->IsFocused()) return "";
    qmx::UIRect r = qmx::CssRect(*f);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.1f,%.1f,%.1f,%.1f", r.min.x, r.min.y, r.Size().x, r.Size().y);
    out = buf;
    return out.c_str();
}

// The page is going (or hidden) in the middle of an edit: the input's text goes into the field
// and the edit ends now, not on a frame that may never come, so what is saved has it.
EMSCRIPTEN_KEEPALIVE void qmx_text_commit(const char* text, int caret) {
    qmx::UISystem* ui = qmx::UISystem::Get();
    qmx::InputField* f = ui ? ui->Editing() : nullptr;
    if (!f || !text || !f->IsFocused()) return;
    f->ReplaceText(text, static_cast<size_t>(caret < 0 ? 0 : caret));
    f->OnSubmit();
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
