// Puts the input system into the app: one InputSystem for the run, the scripted input of
// --input, and the headless virtual screen of --window.
#include <memory>

#include "platform/app/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptPlayer.h"
#include "platform/services/Application.h"

namespace qmx {
namespace {

struct Installed {
    Engine* engine = nullptr;
    std::unique_ptr<InputSystem> system;
    std::unique_ptr<ScriptPlayer> script;
};

Installed& State() {
    static Installed s;
    return s;
}

void Start(Engine& engine, const AppOptions& options) {
    Installed& s = State();
    s.engine = &engine;
    s.system = std::make_unique<InputSystem>();
    engine.AddSystem(s.system.get());
    if (Application::isHeadless) {
        // Headless taps and UI layout use the size the window would have had.
        Screen::width = options.width;
        Screen::height = options.height;
    }
    if (!options.inputScript.empty()) {
        std::string error;
        s.script = ScriptPlayer::Load(options.inputScript, s.system->Virtual(), error);
        if (!s.script) {
            Log::Error(error);
            Application::Quit(2);
            return;
        }
        s.system->AddProvider(s.script.get());
    }
}

void Stop() {
    Installed& s = State();
    if (s.system && s.engine) s.engine->RemoveSystem(s.system.get());
    s.script.reset();
    s.system.reset();
    s.engine = nullptr;
}

const App::Registrar s_Registrar([] {
    App::AddStartHook(Start);
    App::AddStopHook(Stop);
});

}  // namespace
}  // namespace qmx
