/*
 * Steps the share up or down from a smoothed frame time, one Frame call per frame, with counters
 * that SetRange restarts at the cap and that hold the share still after each step while the
 * smoothing catches up.
 */
#include "platform/render/RenderScaleGovernor.h"

#include <algorithm>

namespace qmx {

void RenderScaleGovernor::SetRange(float floor, float cap) {
    float c = std::clamp(cap, 0.05f, 1.0f);
    float f = std::clamp(floor, 0.05f, c);
    if (c == m_Cap && f == m_Floor) return;
    m_Cap = c;
    m_Floor = f;
    m_Scale = c;
    m_Settling = k_Settle;
    m_OnTime = 0;
    m_Wait = k_FirstTry;
    m_SinceUp = -1;
}

float RenderScaleGovernor::Frame(float seconds, float budget) {
    if (seconds <= 0.0f || budget <= 0.0f) return m_Scale;
    m_Smoothed = m_Smoothed <= 0.0f ? seconds : m_Smoothed + (seconds - m_Smoothed) * k_Smoothing;
    if (m_SinceUp >= 0) ++m_SinceUp;
    if (m_Settling > 0) {
        --m_Settling;
        return m_Scale;
    }
    // With a 0.016 s budget, a smoothed time over 0.020 s lowers the share and one up to 0.0168 s
    // counts as on time; between the two the share stays and the on-time count restarts.
    if (m_Smoothed > budget * k_Slow) {
        m_OnTime = 0;
        if (m_Scale > m_Floor) {
            // A try that did not hold: the next waits longer.
            if (m_SinceUp >= 0 && m_SinceUp < m_Wait) m_Wait = std::min(k_LongestWait, m_Wait * 2);
            m_SinceUp = -1;
            m_Scale = std::max(m_Floor, m_Scale * k_Down);
            m_Settling = k_Settle;
        }
    } else if (m_Smoothed <= budget * k_OnTime) {
        if (++m_OnTime >= m_Wait && m_Scale < m_Cap) {
            m_Scale = std::min(m_Cap, m_Scale * k_Up);
            m_OnTime = 0;
            m_SinceUp = 0;
            m_Settling = k_Settle;
        }
    } else {
        m_OnTime = 0;
    }
    return m_Scale;
}

}  // namespace qmx
