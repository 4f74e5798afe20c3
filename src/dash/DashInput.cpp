#include "dash/DashInput.h"

#include "platform/input/Input.h"

namespace qmx::dash {

DashControls DashInput::Read() {
    return {Input::GetButton("Jump"), Input::GetAxis("Vertical"), Input::GetMouseButtonDown(0)};
}

}  // namespace qmx::dash
