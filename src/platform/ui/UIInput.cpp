// The UI's link to the input module: each frame's pointer, typed text and editing keys go to
// the UI system, and scripted input finds controls, types and moves sliders through it.
// Input has its origin at the bottom-left (y up); the UI and the overlay at the top-left.
#include "platform/app/AppHooks.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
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
    {Key::Enter, UIKey::Enter},   {Key::Escape, UIKey::Escape}, {Key::Backspace, UIKey::Backspace},
    {Key::Delete, UIKey::Delete}, {Key::Left, UIKey::Left},     {Key::Right, UIKey::Right},
    {Key::Home, UIKey::Home},     {Key::End, UIKey::End},       {Key::Up, UIKey::Up},
    {Key::Down, UIKey::Down},     {Key::Tab, UIKey::Tab},
};

glm::vec2 g_LastPointer{-1.0f};

void Pump(UISystem& ui) {
    glm::vec2 p = Flip(Input::mousePosition());
    if (p != g_LastPointer) {
        ui.PointerMove(p);
        g_LastPointer = p;
    }
    if (Input::GetMouseButtonDown(0)) ui.PointerDown(p);
    if (Input::GetMouseButtonUp(0)) ui.PointerUp(p);
    if (!Input::inputString().empty()) ui.TypeText(Input::inputString());
    for (const KeyMap& k : k_Keys)
        if (Input::GetKeyDown(k.key)) ui.PressKey(k.ui);
}

void Install() {
    UISystem::inputPump = Pump;
    ScriptTargets::findControl = [](const std::string& text) -> std::optional<glm::vec2> {
        UISystem* ui = UISystem::Get();
        glm::vec2 centre;
        if (!ui || !ui->FindControl(text, centre)) return std::nullopt;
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
