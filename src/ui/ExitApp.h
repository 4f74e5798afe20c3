#pragma once
// The back key of a scene (Escape; the phone's back button arrives as Escape). The first
// press shows the exit dialog, a press in a later frame while it is still open quits; with
// `exitToStart` the key returns to `sceneToLoad` through the loading screen instead.
#include <string>

#include "platform/data/ComponentMacro.h"

namespace qmx {

class ExitApp : public Component {
    QMX_COMPONENT(ExitApp)
    Ref<Entity> exitMenu;
    bool menuOpen = false;
    bool exitToStart = false;
    std::string sceneToLoad;

    static void DeclareSettings(Settings<ExitApp>& s);

    void ResumeMenu();
    void QuitGame();
    void ExitMainMenu();

    // Whether the back key went down this frame (the input module's Escape).
    static bool BackKeyDown();

protected:
    void OnEnable() override;
    void Update() override;
};

}  // namespace qmx
