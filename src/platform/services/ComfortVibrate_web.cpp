// The browser's Vibration API, where there is one (phones; desktop browsers ignore it).
#include <emscripten/emscripten.h>

#include "platform/services/Comfort.h"

namespace qmx {

void Comfort::DeviceVibrate(int milliseconds) {
    EM_ASM(
        {
            if (navigator.vibrate) navigator.vibrate($0);
        },
        milliseconds);
}

}  // namespace qmx
