#include "platform/core/FixedStepClock.h"

namespace qmx {

int FixedStepClock::s_Speed = 1;

void FixedStepClock::SetSpeed(int speed) {
    s_Speed = speed < 1 ? 1 : speed > 8 ? 8 : speed;
}

int FixedStepClock::Take(float seconds) {
    if (!(seconds > 0.0f)) seconds = 0.0f;  // negative or not a number: no time passed
    if (seconds > 1.0f) seconds = 1.0f;     // far beyond any cut below, and no overflow
    m_Carry += seconds * static_cast<float>(s_Speed);
    int steps = 0;
    while (m_Carry >= 0.5f * k_Step && steps < k_MaxStepsPerFrame * s_Speed) {
        m_Carry -= k_Step;
        ++steps;
    }
    // What could not be run this frame is dropped, not owed.
    if (m_Carry >= 0.5f * k_Step) m_Carry = 0.0f;
    return steps;
}

}  // namespace qmx
