// The back key, read from the input module: Escape on the desktop, the phone's back button
// (which arrives as Escape), B on a gamepad. When the UI has a use for it this frame (a
// dialog's Close, an edit to cancel, an open list) it is the UI's, not the scene's.
#include "platform/input/Input.h"
#include "platform/ui/UISystem.h"
#include "ui/ExitApp.h"

namespace qmx {

bool ExitApp::BackKeyDown() {
    if (!Input::GetButtonDown("UICancel")) return false;
    UISystem* ui = UISystem::Get();
    return !(ui && ui->WantsEscape());
}

}  // namespace qmx
