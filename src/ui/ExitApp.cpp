/*
 * Polls the back key each frame and lets a press load `sceneToLoad`, open the dialog or quit,
 * depending on the fields and the dialog's state. UI events reach the same actions through
 * registered names. Both paths share `menuOpen`: Update refreshes it last, and ResumeMenu clears
 * it.
 */
#include "ui/ExitApp.h"

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/data/ComponentType.h"
#include "platform/host/AppHooks.h"
#include "platform/ui/UIEvent.h"
#include "ui/LevelLoading.h"

namespace qmx {

QMX_REGISTER_COMPONENT(ExitApp)

void ExitApp::DeclareSettings(Settings<ExitApp>& s) {
    s.Field("exitMenu", &ExitApp::exitMenu)
        .Field("exitToStart", &ExitApp::exitToStart)
        .Field("sceneToLoad", &ExitApp::sceneToLoad);
}

namespace {
const AppHooks::Registrar s_Methods([] {
    UIMethods::Register<ExitApp>("ExitApp.ResumeMenu",
                                 [](ExitApp& e, const UIValue&) { e.ResumeMenu(); });
    UIMethods::Register<ExitApp>("ExitApp.QuitGame",
                                 [](ExitApp& e, const UIValue&) { e.QuitGame(); });
    UIMethods::Register<ExitApp>("ExitApp.ExitMainMenu",
                                 [](ExitApp& e, const UIValue&) { e.ExitMainMenu(); });
});
}  // namespace

void ExitApp::OnEnable() {
    if (Entity* menu = exitMenu.Get()) menu->SetActive(false);
}

void ExitApp::Update() {
    bool down = BackKeyDown();
    if (down && exitToStart) ExitMainMenu();
    Entity* menu = exitMenu.Get();
    if (down && !menuOpen && menu) menu->SetActive(true);
    // menuOpen still says how the dialog was at the end of the last frame, so the press that
    // opened it cannot also quit.
    if (down && menuOpen) QuitGame();
    // Read from the entity itself, so a dialog hidden by other code counts as closed; with no menu
    // this is false and the key does not quit.
    menuOpen = menu && menu->ActiveSelf();
}

void ExitApp::ResumeMenu() {
    Entity* menu = exitMenu.Get();
    if (menuOpen && menu) {
        menu->SetActive(false);
        // Cleared at once, because the next Update would otherwise still see an open dialog and
        // quit on a press.
        menuOpen = false;
    }
}

void ExitApp::QuitGame() {
    Application::Quit(0);
}

void ExitApp::ExitMainMenu() {
    if (sceneToLoad.empty()) return;
    // With no loading screen to be found, the scene is loaded directly.
    if (LevelLoading* loading = Engine::Current().FindObjectOfType<LevelLoading>())
        loading->LoadLevel(sceneToLoad);
    else
        Engine::Current().LoadScene(sceneToLoad);
}

}  // namespace qmx
