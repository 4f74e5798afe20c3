// Puts the audio system into the app: OpenAL when a device opens, otherwise (and always
// headless) the null back end, which keeps the same timing without a sound card.
#include <memory>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenALBackend.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/host/AppHooks.h"

namespace qmx {
namespace {

const AppHooks::Registrar s_Registrar([] {
    AppHooks::AddSystem([](Engine&, const AppOptions&) -> std::unique_ptr<EngineSystem> {
        std::unique_ptr<AudioBackend> backend;
        if (!Application::isHeadless) {
            std::string error;
            backend = OpenOpenAL(error);
            if (!backend) Log::Warning("Sound is off: " + error);
        }
        if (!backend) backend = std::make_unique<NullAudioBackend>();
        AudioListener::pause = false;
        AudioListener::volume = 1.0f;
        return std::make_unique<AudioSystem>(std::move(backend));
    });
});

}  // namespace
}  // namespace qmx
