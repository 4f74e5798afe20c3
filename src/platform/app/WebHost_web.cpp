// The browser host: runs the app's frames from the browser's main loop (requestAnimationFrame)
// instead of a blocking loop, syncs the IndexedDB-backed data folder after each persistent
// write, opens addresses in a new tab, and exports a small hook for tests and tools:
//   qmx_probe(name) -> any published probe ("topState", "profile"...), "scene" -> active scene
//   qmx_state()     -> JSON {frames, width, height, dpiScale, focused, fullScreen,
//                      renderScale (world pixels a CSS pixel), scene, features, touches, keys}
//   qmx_command(name, argument) -> a command the game registered (AppHooks::AddCommand),
//                      e.g. "verifyReplay" with a replay file's path; "" when there is none
#include <emscripten.h>

#include <string>

#include "platform/app/App.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Probes.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/data/Json.h"
#include "platform/host/AppHooks.h"

#if __has_include("platform/render/RenderBackend.h")
#define QMX_WEB_HAS_RENDER 1
#include "platform/render/QualitySettings.h"
#endif
#if __has_include("platform/input/InputSystem.h")
#define QMX_WEB_HAS_INPUT 1
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptTargets.h"
#endif

namespace qmx {
namespace {

// An animation frame a little early still counts (display timing jitters by a few ms).
constexpr double k_PacingSlackMs = 4.0;

double s_LastStep = 0.0;

void WebFrame() {
    // Animation frames come at the display's rate (60, 90, 120 Hz); the game runs at its
    // target rate, as on the desktop: frames that come too early are skipped.
    double now = emscripten_get_now();
    if (Time::targetFrameRate > 0 && s_LastStep > 0.0 &&
        now - s_LastStep < 1000.0 / Time::targetFrameRate - k_PacingSlackMs)
        return;
    s_LastStep = now;
    if (App::Step()) return;
    emscripten_cancel_main_loop();
    int status = App::Stop();
    EM_ASM(
        {
            if (Module['onQuit']) Module['onQuit']($0);
        },
        status);
}

App::Registrar s_WebHost([] {
    App::SetLoopHost([] {
        // 0 fps: one frame per animation frame; false: main returns, the runtime stays.
        EM_ASM({ Module['qmxRunning'] = true; });
        emscripten_set_main_loop(&WebFrame, 0, false);
    });
    App::AddStartHook([](Engine&, const AppOptions&) {
        Application::onDataWritten = [] {
            EM_ASM({
                if (Module['qmxSyncData']) Module['qmxSyncData']();
            });
        };
        Application::urlOpener = [](const std::string& url) {
            EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
            return true;
        };
    });
});

}  // namespace
}  // namespace qmx

namespace {
// What this build has, so the browser test runs the steps whose screens exist.
qmx::Json Features() {
    qmx::Json f = qmx::Json::array();
#if QMX_WEB_HAS_RENDER
    f.push_back("render");
#endif
#if QMX_WEB_HAS_INPUT
    if (qmx::InputSystem::Current()) f.push_back("input");
    // The UI toolkit registers how scripts find its controls.
    if (qmx::ScriptTargets::findControl) f.push_back("ui");
#endif
    if (qmx::Probes::Has("profile")) f.push_back("profile");
    return f;
}
}  // namespace

extern "C" {

// Centre of the first reachable control whose label or entity name is text, in CSS pixels
// from the top-left (where a tap lands), as JSON; "" when there is none.
// With `within`, the control in the row that shows that text (as `press TEXT in ROW`).
EMSCRIPTEN_KEEPALIVE const char* qmx_control(const char* text, const char* within) {
    static std::string out;
    out.clear();
#if QMX_WEB_HAS_INPUT
    if (qmx::ScriptTargets::findControl && text) {
        if (std::optional<glm::vec2> p =
                qmx::ScriptTargets::findControl(text, within ? within : "")) {
            // Input pixels from the bottom-left -> CSS pixels from the top-left.
            float r = qmx::Screen::dpiScale > 0 ? qmx::Screen::dpiScale : 1.0f;
            qmx::Json j = {{"x", p->x / r}, {"y", (qmx::Screen::height - p->y) / r}};
            out = j.dump();
        }
    }
#endif
    return out.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* qmx_probe(const char* name) {
    static std::string value;
    std::string key = name ? name : "";
    if (qmx::Probes::Has(key)) {
        value = qmx::Probes::Get(key);
    } else if (key == "scene" && qmx::Engine::HasCurrent()) {
        qmx::Scene* active = qmx::Engine::Current().ActiveScene();
        value = active ? active->Name() : "";
    } else {
        value.clear();
    }
    return value.c_str();
}

// The --report summary as it stands now: run, dash, topState... ("{}" before the engine).
EMSCRIPTEN_KEEPALIVE const char* qmx_report() {
    static std::string text;
    text = qmx::Engine::HasCurrent() ? qmx::App::BuildReport(qmx::Engine::Current()).dump() : "{}";
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* qmx_command(const char* name, const char* argument) {
    static std::string out;
    out = qmx::AppHooks::RunCommand(name ? name : "", argument ? argument : "").value_or("");
    return out.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* qmx_state() {
    static std::string text;
    qmx::Json j = qmx::Json::object();
    j["frames"] = qmx::Time::frameCount;
    j["width"] = qmx::Screen::width;
    j["height"] = qmx::Screen::height;
    j["dpiScale"] = qmx::Screen::dpiScale;
    j["focused"] = qmx::Application::isFocused;
    j["fullScreen"] = qmx::Screen::fullScreen;
#if QMX_WEB_HAS_RENDER
    // World pixels a CSS pixel now (the UI has dpiScale of them).
    j["renderScale"] = qmx::QualitySettings::RenderScale() * qmx::Screen::dpiScale;
#endif
    j["scene"] = qmx_probe("scene");
    j["features"] = Features();
#if QMX_WEB_HAS_INPUT
    // This frame's touches (id, place in screen pixels from the bottom-left) and held keys.
    qmx::Json touches = qmx::Json::array();
    for (int i = 0; i < qmx::Input::touchCount(); ++i) {
        qmx::Touch t = qmx::Input::GetTouch(i);
        touches.push_back({{"id", t.fingerId}, {"x", t.position.x}, {"y", t.position.y}});
    }
    j["touches"] = touches;
    qmx::Json keys = qmx::Json::array();
    for (int k = 1; k < qmx::k_KeyCount; ++k)
        if (qmx::Input::GetKey(static_cast<qmx::Key>(k)))
            keys.push_back(qmx::KeyName(static_cast<qmx::Key>(k)));
    j["keys"] = keys;
#endif
    text = j.dump();
    return text.c_str();
}
}
