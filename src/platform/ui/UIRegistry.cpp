// Registration of the UI components, their content-callable methods, and the UI system's
// place in the app (created at start, removed at stop).
#include <memory>

#include "platform/core/Application.h"
#include "platform/core/Screen.h"
#include "platform/data/ComponentType.h"
#include "platform/host/AppHooks.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UISystem.h"

namespace qmx {

QMX_REGISTER_COMPONENT(RectTransform)
QMX_REGISTER_COMPONENT(PortraitRect)
QMX_REGISTER_COMPONENT(Canvas)

void Canvas::DeclareSettings(Settings<Canvas>& s) {
    s.Field("scaleMode", &Canvas::scaleMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("scaleFactor", &Canvas::scaleFactor)
        .Field("sortOrder", &Canvas::sortOrder);
}

QMX_REGISTER_COMPONENT(CanvasGroup)

void CanvasGroup::DeclareSettings(Settings<CanvasGroup>& s) {
    s.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

QMX_REGISTER_COMPONENT(RectMask)
// Content says "Image"; the class name leaves `Image` to the texture store's pixels.
const ComponentType& UIImage::StaticType() {
    static const ComponentType s_Type = ComponentType::Make<UIImage>("Image");
    return s_Type;
}
static const ComponentRegistrar s_RegistrarUIImage(&UIImage::StaticType());
QMX_REGISTER_COMPONENT(Text)
QMX_REGISTER_COMPONENT(Button)
QMX_REGISTER_COMPONENT(Slider)
QMX_REGISTER_COMPONENT(InputField)
QMX_REGISTER_COMPONENT(Dropdown)
QMX_REGISTER_COMPONENT(Toggle)

namespace {
std::unique_ptr<UISystem> g_System;

const AppHooks::Registrar s_Registrar([] {
    UIMethods::Register<Button>("Button.Click", [](Button& b, const UIValue&) { b.Click(); });
    UIMethods::Register<Slider>("Slider.SetValue",
                                [](Slider& s, const UIValue& v) { s.SetValue(v.f); });
    UIMethods::Register<InputField>("InputField.SetText",
                                    [](InputField& f, const UIValue& v) { f.SetText(v.s); });
    UIMethods::Register<Dropdown>("Dropdown.SetValue",
                                  [](Dropdown& d, const UIValue& v) { d.SetValue(v.i); });
    UIMethods::Register<Toggle>("Toggle.SetIsOn",
                                [](Toggle& t, const UIValue& v) { t.SetIsOn(v.b); });
    UIMethods::Register<Text>("Text.SetText", [](Text& t, const UIValue& v) { t.text = v.s; });

    AppHooks::AddStartHook([](Engine& engine, const AppOptions& o) {
        // Headless runs lay the UI out on a virtual screen of the window's size.
        if (Application::isHeadless) {
            Screen::width = o.width;
            Screen::height = o.height;
        }
        g_System = std::make_unique<UISystem>();
        engine.AddSystem(g_System.get());
        // The UI draws into the overlay before the renderer hands it to the GPU and clears it.
        if (RenderSystem* renderer = RenderSystem::Current();
            renderer && engine.FindSystem<RenderSystem>() == renderer) {
            engine.RemoveSystem(renderer);
            engine.AddSystem(renderer);
        }
    });
    AppHooks::AddStopHook([] {
        if (g_System && Engine::HasCurrent()) Engine::Current().RemoveSystem(g_System.get());
        g_System.reset();
    });
});
}  // namespace

}  // namespace qmx
