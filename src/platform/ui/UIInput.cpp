// The UI's link to the input module: each frame's pointer, typed text and editing keys go to
// the UI system, and scripted input finds controls, types and moves sliders through it.
// A touch that begins on a control is marked as the UI's, so the game world does not also
// take it for a tap. Input has its origin at the bottom-left (y up); the UI and the overlay at
// the top-left.
#include "platform/ui/UIInput.h"

#include "platform/core/Probes.h"
#include "platform/core/Screen.h"
#include "platform/data/Json.h"
#include "platform/host/AppHooks.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptTargets.h"
#include "platform/ui/UISystem.h"

namespace qmx {
namespace {

glm::vec2 Flip(glm::vec2 p) {
    return {p.x, static_cast<float>(Screen::height) - p.y};
}

struct KeyMap {
    Key key;
    UIKey ui;
};
constexpr KeyMap k_Keys[] = {
    {Key::Backspace, UIKey::Backspace},
    {Key::Delete, UIKey::Delete},
    {Key::Home, UIKey::Home},
    {Key::End, UIKey::End},
    {Key::Tab, UIKey::Tab},
    // In the typed order too: Enter must end an edit after the Backspaces typed before it.
    {Key::Enter, UIKey::Enter},
    {Key::Escape, UIKey::Escape},
};
// Navigation, activation and backing out are actions: keys and the gamepad alike.
struct ActionMap {
    const char* action;
    UIKey ui;
};
constexpr ActionMap k_Actions[] = {
    {"UIUp", UIKey::Up},       {"UIDown", UIKey::Down},    {"UILeft", UIKey::Left},
    {"UIRight", UIKey::Right}, {"UISubmit", UIKey::Enter}, {"UICancel", UIKey::Escape},
};

glm::vec2 g_LastPointer{-1.0f};
std::string g_Run;  // consecutive characters, typed as one piece

}  // namespace

void PumpInput(UISystem& ui) {
    // Keys typed into a field are typing, not a sign the player left the pointer.
    Selectable* selected = ui.Selected();
    const bool typing = selected && selected->IsActiveAndEnabled() && selected->WantsKeyboard();
    glm::vec2 p = Flip(Input::mousePosition());
    if (p != g_LastPointer) {
        ui.PointerMove(p);
        g_LastPointer = p;
    }
    if (Input::GetMouseButtonDown(0)) ui.PointerDown(p);
    if (Input::GetMouseButtonUp(0)) ui.PointerUp(p);
    if (float notches = Input::mouseScrollDelta().y; notches != 0.0f) ui.Scroll(p, notches);
    // Typing in the order it came: Backspaces and Enter act between the characters typed
    // around them, however many arrive in one frame.
    const std::vector<TypedInput>& typed = Input::typed();
    for (size_t i = 0; i < typed.size();) {
        const TypedInput& t = typed[i];
        if (t.kind == TypedInput::Kind::Char) {
            g_Run.clear();
            for (; i < typed.size() && typed[i].kind == TypedInput::Kind::Char; ++i)
                AppendUtf8(g_Run, typed[i].codePoint);
            ui.TypeText(g_Run);
            continue;
        }
        if (t.kind == TypedInput::Kind::Replace) {
            ui.ReplaceText(t.text, t.caret);
        } else {
            for (const KeyMap& k : k_Keys)
                if (t.key == k.key) ui.PressKey(k.ui);
        }
        ++i;
    }
    for (const ActionMap& a : k_Actions) {
        if (!Input::GetButtonDown(a.action)) continue;
        // Enter and Escape on the keyboard went in with the typing above, in their place.
        if ((a.ui == UIKey::Enter && Input::GetKeyDown(Key::Enter)) ||
            (a.ui == UIKey::Escape && Input::GetKeyDown(Key::Escape)))
            continue;
        ui.PressKey(a.ui);
    }
    // Any other key or pad button (the game's own: P pauses, space jumps) means the player is
    // on the keyboard or the pad: the focus shows, so the screen that opens next (a pause
    // menu, a game-over panel) takes Enter or A at once.
    const bool pointer = Input::GetMouseButtonDown(0) || Input::GetMouseButtonDown(1) ||
                         Input::GetMouseButtonDown(2);
    if (!typing && !pointer && Input::anyKeyDown()) ui.ShowFocus();
}

bool PointerOnControl(glm::vec2 p) {
    UISystem* ui = UISystem::Get();
    return ui && ui->IsOnControl(Flip(p));
}

namespace {

// {"screen": [w, h], "insets": [top, right, bottom, left], "controls": [{name, label, rect}],
// "texts": [...]}: window pixels from the top-left, rect = [x, y, w, h].
std::string LayoutProbe() {
    UISystem* ui = UISystem::Get();
    if (!ui) return "";
    ui->Layout();
    std::vector<UISystem::Placed> controls, texts;
    ui->Describe(controls, texts);
    auto list = [](const std::vector<UISystem::Placed>& v) {
        Json out = Json::array();
        for (const UISystem::Placed& p : v)
            out.push_back(
                {{"name", p.name},
                 {"label", p.label},
                 {"rect", {p.rect.min.x, p.rect.min.y, p.rect.Size().x, p.rect.Size().y}}});
        return out;
    };
    const Screen::Insets& in = Screen::safeInsets;
    Json j = {{"screen", {Screen::width, Screen::height}},
              {"insets", {in.top, in.right, in.bottom, in.left}},
              {"controls", list(controls)},
              {"texts", list(texts)}};
    return j.dump();
}

void Install() {
    UISystem::inputPump = PumpInput;
    // A press on a button is the button's: the runner must not also jump or swipe from it.
    InputSystem::pointerOnUI = PointerOnControl;
    Probes::Set("uiLayout", LayoutProbe);
    ScriptTargets::findControl = [](const std::string& text,
                                    const std::string& within) -> std::optional<glm::vec2> {
        UISystem* ui = UISystem::Get();
        glm::vec2 centre;
        if (!ui || !ui->FindControl(text, centre, within)) return std::nullopt;
        return Flip(centre);
    };
    ScriptTargets::setFocusedText = [](const std::string& text) {
        UISystem* ui = UISystem::Get();
        return ui && ui->SetFocusedInputText(text);
    };
    ScriptTargets::setSlider = [](const std::string& name, float value) {
        UISystem* ui = UISystem::Get();
        return ui && ui->SetSliderValue(name, value);
    };
}

// At start, not at static initialisation: the hooks' own definitions may be initialised later.
const AppHooks::Registrar s_Registrar([] {
    AppHooks::AddStartHook([](Engine&, const AppOptions&) { Install(); });
});

}  // namespace
}  // namespace qmx
