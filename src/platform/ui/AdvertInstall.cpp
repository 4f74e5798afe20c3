// Puts the advert stand-in into the app. --ads decides every advert's result at once
// (scripts, tests); without it a window draws the advert and the player answers it, and a
// headless run finishes it at once. The loads advance on real time, each frame.
#include <memory>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/host/AppHooks.h"
#include "platform/services/Advertisement.h"
#include "platform/ui/AdvertCard.h"

namespace qmx {
namespace {

class AdvertSystem : public EngineSystem {
public:
    void BeginFrame() override { Advertisement::Tick(Time::unscaledDeltaTime); }
};

const AppHooks::Registrar s_Registrar([] {
    AppHooks::AddSystem(
        [](Engine& engine, const AppOptions& options) -> std::unique_ptr<EngineSystem> {
            Advertisement::Mode mode = Advertisement::ModeFromName(options.ads);
            if (mode == Advertisement::Mode::Interactive && Application::isHeadless)
                mode = Advertisement::Mode::Finished;
            Advertisement::Reset(mode);
            Engine* e = &engine;
            Advertisement::SetPresenter(
                mode == Advertisement::Mode::Interactive
                    ? Advertisement::Presenter(
                          [e](const std::string&, std::function<void(ShowResult)> done) {
                              AdvertCard::Open(*e, std::move(done));
                          })
                    : Advertisement::Presenter());
            return std::make_unique<AdvertSystem>();
        });
    AppHooks::AddStopHook([] { Advertisement::Reset(); });
});

}  // namespace
}  // namespace qmx
