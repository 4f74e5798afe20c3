// The browser host: runs the app's frames from the browser's main loop (requestAnimationFrame)
// instead of a blocking loop, syncs the IndexedDB-backed data folder after each persistent
// write, opens addresses in a new tab, and exports a small hook for tests and tools:
//   qmx_probe(name) -> any published probe ("topState", "profile"...), "scene" -> active scene
//   qmx_frames()    -> frames run so far
#include <emscripten.h>

#include <string>

#include "platform/app/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/services/Application.h"
#include "platform/services/Probes.h"

namespace qmx {
namespace {

void WebFrame() {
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

extern "C" {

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

EMSCRIPTEN_KEEPALIVE int qmx_frames() {
    return qmx::Time::frameCount;
}
}
