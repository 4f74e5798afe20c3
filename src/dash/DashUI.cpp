// The restart panel's buttons call the Level through content ("Level.RestartGame",
// "Level.MainMenu" on the camera's entity).
#include "dash/Level.h"
#include "platform/host/AppHooks.h"
#include "platform/ui/UIEvent.h"

namespace qmx::dash {
namespace {

const AppHooks::Registrar s_Methods([] {
    UIMethods::Register<Level>("Level.RestartGame",
                               [](Level& l, const UIValue&) { l.RestartGame(); });
    UIMethods::Register<Level>("Level.MainMenu", [](Level& l, const UIValue&) { l.MainMenu(); });
});

}  // namespace
}  // namespace qmx::dash
