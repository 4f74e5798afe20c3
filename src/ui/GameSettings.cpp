/*
 * Writes one global quality value and logs it, for creation and for the UI event registered here.
 */
#include "ui/GameSettings.h"

#include "platform/core/Log.h"
#include "platform/data/ComponentType.h"
#include "platform/host/AppHooks.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/UIEvent.h"

namespace qmx {

QMX_REGISTER_COMPONENT(GameSettings)

namespace {
const AppHooks::Registrar s_Methods([] {
    UIMethods::Register<GameSettings>("GameSettings.SetGraphics",
                                      [](GameSettings& g, const UIValue&) { g.SetGraphics(); });
});
}  // namespace

void GameSettings::SetGraphics() {
    // A plain assignment: it replaces whatever limit was set before, even a lower one.
    QualitySettings::globalMaximumLOD = 200;
    Log::Info("LOD Applied for ANDROID");
}

}  // namespace qmx
