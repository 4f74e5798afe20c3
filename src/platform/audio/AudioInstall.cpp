// Puts the audio system into the app: OpenAL when a device opens, otherwise (and always
// headless) the null back end, which keeps the same timing without a sound card.
#include <memory>

#include "platform/app/App.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenALBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Application.h"

namespace qmx {
namespace {

struct Installed {
    Engine* engine = nullptr;
    std::unique_ptr<AudioSystem> system;
};

Installed& State() {
    static Installed s;
    return s;
}

void Start(Engine& engine, const AppOptions&) {
    Installed& s = State();
    std::unique_ptr<AudioBackend> backend;
    if (!Application::isHeadless) {
        std::string error;
        backend = OpenOpenAL(error);
        if (!backend) Log::Warning("Sound is off: " + error);
    }
    if (!backend) backend = std::make_unique<NullAudioBackend>();
    AudioListener::pause = false;
    AudioListener::volume = 1.0f;
    s.engine = &engine;
    s.system = std::make_unique<AudioSystem>(std::move(backend));
    engine.AddSystem(s.system.get());
}

void Stop() {
    Installed& s = State();
    if (s.system && s.engine) s.engine->RemoveSystem(s.system.get());
    s.system.reset();
    s.engine = nullptr;
}

const App::Registrar s_Registrar([] {
    App::AddStartHook(Start);
    App::AddStopHook(Stop);
});

}  // namespace
}  // namespace qmx
