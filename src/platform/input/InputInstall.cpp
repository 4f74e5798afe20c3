// Puts the input system into the app: one InputSystem for the run, the scripted input of
// --input, and the headless virtual screen of --window.
#include <memory>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/host/AppHooks.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptPlayer.h"

namespace qmx {
namespace {

const AppHooks::Registrar s_Registrar([] {
    AppHooks::AddSystem([](Engine&, const AppOptions& options) -> std::unique_ptr<EngineSystem> {
        auto system = std::make_unique<InputSystem>();
        if (Application::isHeadless) {
            // Headless taps and UI layout use the size the window would have had.
            Screen::width = options.width;
            Screen::height = options.height;
        }
        if (!options.inputScript.empty()) {
            std::string error;
            auto script = ScriptPlayer::Load(options.inputScript, system->Virtual(), error);
            if (script) {
                system->AdoptProvider(std::move(script));
            } else {
                Log::Error(error);
                Application::Quit(2);
            }
        }
        return system;
    });
});

}  // namespace
}  // namespace qmx
