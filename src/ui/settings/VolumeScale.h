#pragma once
// The volume sliders run from 0 to 1; the mixer speaks decibels. 1 is 0 dB (full level) and 0
// is -80 dB (silence), in a straight line between.
namespace qmx {

inline float SliderToDecibels(float s) {
    return (1.0f - s) * -80.0f;
}
inline float DecibelsToSlider(float db) {
    return db / 80.0f + 1.0f;
}

}  // namespace qmx
