// The back key, read from the input module.
#include "ui/ExitApp.h"

#if __has_include("platform/input/Input.h")
#include "platform/input/Input.h"
#define QMX_HAS_INPUT 1
#endif

namespace qmx {

bool ExitApp::BackKeyDown() {
#ifdef QMX_HAS_INPUT
    return Input::GetKeyDown(Key::Escape);
#else
    return false;
#endif
}

}  // namespace qmx
