// `ui` in the --report summary: the screen, its safe-area insets and every graphic the last
// frame drew (path, rectangle, a text's glyph bounds), so that tests can check a real screen's
// layout for overlaps and margins at any window size.
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/host/AppHooks.h"
#include "platform/ui/UISystem.h"

namespace qmx {
namespace {

Json Box(const UIRect& r) {
    return Json::array({r.min.x, r.min.y, r.max.x, r.max.y});
}

const AppHooks::Registrar s_Registrar([] {
    AppHooks::AddReportHook([](Json& report) {
        UISystem* ui = Engine::HasCurrent() ? UISystem::Get() : nullptr;
        if (!ui) return;
        std::vector<UISystem::Drawn> drawn;
        ui->DescribeDrawn(drawn);
        Json list = Json::array();
        for (const UISystem::Drawn& d : drawn)
            list.push_back({{"path", d.path},
                            {"text", d.text},
                            {"shown", d.shown},
                            {"lines", d.lines},
                            {"rect", Box(d.rect)},
                            {"bounds", Box(d.bounds)},
                            {"alpha", d.alpha},
                            {"scale", d.scale},
                            {"backdrop", d.backdrop},
                            {"blocks", d.blocks},
                            {"clipped", d.clipped},
                            {"control", d.control},
                            {"px", d.px}});
        const Screen::Insets& in = Screen::safeInsets;
        report["ui"] = {{"screen", {Screen::width, Screen::height}},
                        {"insets", {in.top, in.right, in.bottom, in.left}},
                        {"dpi", Screen::dpiScale},
                        {"drawn", std::move(list)}};
    });
});

}  // namespace
}  // namespace qmx
