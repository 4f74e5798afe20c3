// Desktops (and headless runs) do not vibrate.
#include "platform/services/Comfort.h"

namespace qmx {

void Comfort::DeviceVibrate(int) {}

}  // namespace qmx
