// The back key, read from the input module: Escape on the desktop, the phone's back button
// (which arrives as Escape).
#include "platform/input/Input.h"
#include "ui/ExitApp.h"

namespace qmx {

bool ExitApp::BackKeyDown() {
    return Input::GetKeyDown(Key::Escape);
}

}  // namespace qmx
