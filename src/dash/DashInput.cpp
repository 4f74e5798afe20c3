#include "dash/DashInput.h"

namespace qmx::dash {

std::function<DashControls()> DashInput::overrideSource;

DashControls DashInput::Read() {
    if (overrideSource) return overrideSource();
    return {};
}

}  // namespace qmx::dash
