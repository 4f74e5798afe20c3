#pragma once
// The player's comfort switches that engine-level and stand-apart code reads (the game sets
// them from its options), and a short vibration for a hit where the device has one.
//
// reduceMotion: no flashing or blinking, no inverted colours (fade instead), no vibration.
namespace qmx {

class Comfort {
public:
    static inline bool reduceMotion = false;

    // A short buzz (milliseconds) on a phone whose browser can vibrate; nothing elsewhere,
    // and nothing with reduceMotion. Returns whether one was asked of the device.
    static bool Vibrate(int milliseconds);
    // How many vibrations were asked for since the start (tests read it).
    static int VibrationCount() { return s_Vibrations; }

private:
    static void DeviceVibrate(int milliseconds);  // per platform
    static inline int s_Vibrations = 0;
};

}  // namespace qmx
