#include "platform/core/FixedStepClock.h"

namespace qmx {

int FixedStepClock::Take(float seconds) {
    if (!(seconds > 0.0f)) seconds = 0.0f;  // negative or not a number: no time passed
    m_Carry += seconds;
    int steps = 0;
    while (m_Carry >= 0.5f * k_Step && steps < k_MaxStepsPerFrame) {
        m_Carry -= k_Step;
        ++steps;
    }
    // What could not be run this frame is dropped, not owed.
    if (m_Carry >= 0.5f * k_Step) m_Carry = 0.0f;
    return steps;
}

}  // namespace qmx
