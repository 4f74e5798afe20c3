#include "ui/SceneButtons.h"

#include "platform/core/Engine.h"
#include "platform/data/ComponentType.h"
#include "platform/host/AppHooks.h"
#include "platform/ui/UIEvent.h"

namespace qmx {

QMX_REGISTER_COMPONENT(MainMenu)
QMX_REGISTER_COMPONENT(LevelLoader)

// No name check: a wrong name is the engine's error when the load runs.
void MainMenu::LoadScene(const std::string& name) {
    Engine::Current().LoadScene(name);
}
void LevelLoader::LoadLevel(const std::string& name) {
    Engine::Current().LoadScene(name);
}

namespace {
const AppHooks::Registrar s_Methods([] {
    UIMethods::Register<MainMenu>("MainMenu.LoadScene",
                                  [](MainMenu& m, const UIValue& v) { m.LoadScene(v.s); });
    UIMethods::Register<LevelLoader>("LevelLoader.LoadLevel",
                                     [](LevelLoader& l, const UIValue& v) { l.LoadLevel(v.s); });
});
}  // namespace

}  // namespace qmx
