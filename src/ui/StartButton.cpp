/*
 * Runs the start click: records the first start, then hands `sceneToLoad` to a LevelLoading object
 * if one is found, or else to the engine.
 */
#include "ui/StartButton.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/ComponentType.h"
#include "platform/host/AppHooks.h"
#include "platform/ui/UIEvent.h"
#include "ui/LevelLoading.h"

namespace qmx {

QMX_REGISTER_COMPONENT(StartButton)

void StartButton::DeclareSettings(Settings<StartButton>& s) {
    s.Field("sceneToLoad", &StartButton::sceneToLoad);
}

namespace {
const AppHooks::Registrar s_Methods([] {
    UIMethods::Register<StartButton>("StartButton.StartGame",
                                     [](StartButton& b, const UIValue&) { b.StartGame(); });
});
}  // namespace

void StartButton::StartGame() {
    // Done ahead of both ways of loading, so a first start is recorded whichever is taken.
    MarkFirstStart();
    if (LevelLoading* loading = Engine::Current().FindObjectOfType<LevelLoading>()) {
        loading->LoadLevel(sceneToLoad);
        // Without this return the engine call below would load the scene a second time.
        return;
    }
    // A scene without a loading screen still starts the game, only without the progress.
    Log::Warning("No loading screen: loading " + sceneToLoad + " directly");
    Engine::Current().LoadScene(sceneToLoad);
}

}  // namespace qmx
