/*
 * Counts and forwards a vibration only when motion is allowed and the duration is positive.
 */
#include "platform/services/Comfort.h"

namespace qmx {

bool Comfort::Vibrate(int milliseconds) {
    if (reduceMotion || milliseconds <= 0) return false;
    ++s_Vibrations;
    DeviceVibrate(milliseconds);
    return true;
}

}  // namespace qmx
