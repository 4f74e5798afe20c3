/*
 * Copies the player's options into shared input, text and comfort state, at start through hooks
 * that a static object registers.
 */
#include "profile/OptionsApply.h"

#include "platform/app/App.h"
#include "platform/input/InputSystem.h"
#include "platform/services/Comfort.h"
#include "platform/ui/Text.h"
#include "profile/ControlActions.h"
#include "profile/PlayerOptions.h"

namespace qmx {

constexpr float k_BiggerText = 1.3f;

void ApplyPlayerOptions(const PlayerOptions& options) {
    ControlActions::Apply(options);
    Text::sizeScale = options.biggerText ? k_BiggerText : 1.0f;
    Comfort::reduceMotion = options.reduceMotion;
}

namespace {
// Loaded once when the game starts, before the first scene.
const App::Registrar s_Registrar([] {
    // Bindings go into the current input system, so a newly created one needs them put in again.
    InputSystem::CreatedHooks().push_back(
        [](InputSystem&) { ControlActions::Apply(PlayerOptions::Get()); });
    App::AddStartHook([](Engine&, const AppOptions& o) {
        // Loading comes first, so that the values applied are those read from the data folder.
        PlayerOptions::Load(o.dataDir);
        ApplyPlayerOptions(PlayerOptions::Get());
    });
});
}  // namespace

}  // namespace qmx
