#pragma once
// How many world pixels a frame can afford: the share of the screen the world is drawn at,
// between a floor and a cap. Frames come paced to their budget, so a frame is never seen to
// be early: the share goes down a step while the smoothed frame time is well over the budget,
// and tries a step up after frames have kept to it for a while; a step up that has to be
// taken back soon makes the next try wait twice as long. The UI is drawn at full size whatever
// the share (the renderer scales only the world's target).
namespace qmx {

class RenderScaleGovernor {
public:
    static constexpr float k_Slow = 1.25f;      // smoothed time over budget x this: lower
    static constexpr float k_OnTime = 1.05f;    // within budget x this: on time
    static constexpr float k_Down = 0.85f;      // a step down
    static constexpr float k_Up = 1.1f;         // a step up
    static constexpr int k_Settle = 20;         // frames after a step before the next
    static constexpr int k_FirstTry = 120;      // frames on time before a step up
    static constexpr int k_LongestWait = 1920;  // the longest wait for a try
    static constexpr float k_Smoothing = 0.1f;  // of each frame in the smoothed time

    // The share's range: cap (at most 1) and floor (at most the cap); starts at the cap.
    void SetRange(float floor, float cap);
    // One frame of `seconds`, its budget `budget` seconds; returns the share for the next.
    float Frame(float seconds, float budget);
    float scale() const { return m_Scale; }
    float cap() const { return m_Cap; }
    float floor() const { return m_Floor; }

private:
    float m_Floor = 1.0f, m_Cap = 1.0f, m_Scale = 1.0f;
    float m_Smoothed = 0.0f;
    int m_Settling = 0;
    int m_OnTime = 0;
    int m_Wait = k_FirstTry;
    int m_SinceUp = -1;  // frames since the last step up (-1: none pending)
};

}  // namespace qmx
